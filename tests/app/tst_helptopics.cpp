// The help topics as the help window and the manual take them: titles,
// paragraphs and the way they join into one body.

#include "VelbanoConfig.h"
#include "app/HelpTopics.h"
#include "support/TestMain.h"

#include <QTest>

using HelpTopics::Topic;

// Checks HelpTopics without any window. It covers how each topic's body splits into paragraphs,
// which stretch of the overview repeats the other topics, the export topic word for word, and the
// overview paragraph naming the first-access password. Registering Topic as a metatype lets the
// data columns carry it.
Q_DECLARE_METATYPE(HelpTopics::Topic)

class TestHelpTopics : public QObject
{
    Q_OBJECT

private slots:
    void bodyJoinsParagraphsByOneEmptyLine_data()
    {
        QTest::addColumn<Topic>("topic");
        QTest::addColumn<int>("paragraphs");
        // These counts fix each topic's paragraph count. The overview's 26 include the catalog and
        // catalog-window paragraphs, as overviewRepeatsTheOtherTopicsInOrder checks.
        QTest::newRow("overview") << Topic::Panoramica << 26;
        QTest::newRow("catalogs") << Topic::Cataloghi << 6;
        QTest::newRow("catalog window") << Topic::Archivio << 13;
        QTest::newRow("export") << Topic::Esportazione << 3;
        QTest::newRow("collection overview") << Topic::Collezione << 6;
    }

    void bodyJoinsParagraphsByOneEmptyLine()
    {
        QFETCH(Topic, topic);
        QFETCH(int, paragraphs);
        const QString body = HelpTopics::body(topic);
        // Splitting on the double CR LF must give back exactly the list paragraphs returns, so
        // body is those paragraphs joined by one empty line and nothing more.
        const QStringList parts = body.split(QStringLiteral("\r\n\r\n"));
        QCOMPARE(parts.size(), paragraphs);
        QCOMPARE(parts, HelpTopics::paragraphs(topic));
        for (const QString &part : parts) {
            // Nothing before or after a paragraph, and no other line break.
            QVERIFY(!part.isEmpty());
            QCOMPARE(part.trimmed(), part);
            QVERIFY(!part.contains(u'\r') && !part.contains(u'\n'));
        }
        // Every topic must also have a non-empty title.
        QVERIFY(!HelpTopics::title(topic).isEmpty());
    }

    void overviewRepeatsTheOtherTopicsInOrder()
    {
        const QStringList overview = HelpTopics::paragraphs(Topic::Panoramica);
        // Overview paragraphs 2 to 7 are the six catalog paragraphs, and 8 to 20 are the thirteen
        // catalog-window paragraphs. Changing either topic means changing those overview
        // paragraphs to match.
        QCOMPARE(overview.mid(2, 6), HelpTopics::paragraphs(Topic::Cataloghi));
        QCOMPARE(overview.mid(8, 13), HelpTopics::paragraphs(Topic::Archivio));
    }

    void exportTopicWordForWord()
    {
        QCOMPARE(HelpTopics::title(Topic::Esportazione),
                 QStringLiteral("Esportazione catalogo francobolli in Microsoft Excel."));
        // The two separators inside the literal are its only line breaks, which keeps the rule
        // checked for every topic.
        QCOMPARE(HelpTopics::body(Topic::Esportazione),
                 QStringLiteral(
                     "Il pulsante Esporta archivio consente di esportare il catalogo dei francobolli selezionato in un "
                     "foglio di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di "
                     "gestire i file in formato XLS (ad esempio, con Open Office, Libre Office o Microsoft Office)."
                     "\r\n\r\n"
                     "Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic sull'icona di "
                     "Excel. Questa operazione crea in tempo reale un file in formato XLS contenente le schede in "
                     "archivio, che potrà essere aperto immediatamente rispondendo affermativamente al messaggio di "
                     "domanda che appare."
                     "\r\n\r\n"
                     "A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome "
                     "qualsiasi."));
    }

    void passwordParagraphNamesTheFirstAccessPassword()
    {
        // Index 23 of the 26 overview paragraphs must name the password and the configured
        // first-access password, so moving that paragraph breaks this test.
        const QString paragraph = HelpTopics::paragraphs(Topic::Panoramica).at(23);
        QVERIFY(paragraph.contains(QStringLiteral("password")));
        QVERIFY(paragraph.contains(QString::fromUtf8(VelbanoConfig::FirstAccessPassword)));
    }
};

VELBANO_TEST_GUILESS_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
