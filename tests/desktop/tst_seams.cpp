// What the seams decide before the one system call each makes: the address
// the shell-open routine hands the desktop, and the box a message shows.

#include "desktop/MessageBox.h"
#include "desktop/TMisc.h"
#include "support/TestMain.h"

#include <QTest>
#include <QUrl>

// QtTest can only hold these enums in data columns and QFETCH them once they are declared
// metatypes.
Q_DECLARE_METATYPE(MessageBox::Kind)
Q_DECLARE_METATYPE(MessageBox::Icon)
Q_DECLARE_METATYPE(MessageBox::Answer)

class TestSeams : public QObject
{
    Q_OBJECT

private slots:
    void addressOfCommand_data();
    void addressOfCommand();
    void boxOfKind_data();
    void boxOfKind();
};

void TestSeams::addressOfCommand_data()
{
    // Each row pairs a raw shell command with the fully encoded URL that addressOf is expected to
    // build from it.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("address");

    // clang-format off
    QTest::newRow("web address")             << "https://www.example.org"       << "https://www.example.org";
    // Blanks, tabs, CR and LF around the command are all trimmed.
    QTest::newRow("blanks and tabs around")  << " \t https://www.example.org\r\n" << "https://www.example.org";
    // A matching pair of quotes around the whole command is removed; the space inside then encodes
    // as %20.
    QTest::newRow("quoted web address")      << "\"https://www.example.org/a b\"" << "https://www.example.org/a%20b";
    // The mailto query stays a query: its spaces are encoded, but '?', '&', '=' and ',' are kept
    // as they are.
    QTest::newRow("mail with subject")       << "\"mailto:info@example.org?subject=Software Velbano&body=Salve,\""
                                             << "mailto:info@example.org?subject=Software%20Velbano&body=Salve,";
    QTest::newRow("quoted file")             << "\"/tmp/Documenti_Allegati/mia scansione.pdf\""
                                             << "file:///tmp/Documenti_Allegati/mia%20scansione.pdf";
    // Blanks are trimmed first, so quotes that are surrounded by blanks are still recognised as a
    // pair.
    QTest::newRow("blanks outside quotes")   << "  \"/tmp/Guida.pdf\"  "         << "file:///tmp/Guida.pdf";
    // '#' and '%' belong to the file name, so they encode as %23 and %25 instead of starting a
    // fragment or an escape.
    QTest::newRow("file name with # and %")  << "\"/tmp/Foto #1 100%.jpg\""      << "file:///tmp/Foto%20%231%20100%25.jpg";
    // "C:" must not be read as a URL scheme named "c"; a drive letter makes the command a file
    // path.
    QTest::newRow("drive letter is a file")  << "\"C:/Velbano/Guida.pdf\""       << "file:///C:/Velbano/Guida.pdf";
    QTest::newRow("unquoted drive letter")   << "C:/Velbano/Archivio_Francobolli.xls"
                                             << "file:///C:/Velbano/Archivio_Francobolli.xls";
    // A lone quote is not a pair, so it stays part of the path and encodes as %22.
    QTest::newRow("one quote is kept")       << "/tmp/a\""                        << "file:///tmp/a%22";
    // clang-format on
}

void TestSeams::addressOfCommand()
{
    QFETCH(QString, command);
    QFETCH(QString, address);

    // FullyEncoded gives one exact textual form, so spaces, '#' and '%' can be compared byte for
    // byte.
    QCOMPARE(TMisc::addressOf(command).toString(QUrl::FullyEncoded), address);
}

void TestSeams::boxOfKind_data()
{
    using B = MessageBox;
    QTest::addColumn<MessageBox::Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<MessageBox::Icon>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<MessageBox::Answer>("enter");
    QTest::addColumn<MessageBox::Answer>("escape");

    // The warning, error and information kinds share these two buttons.
    const QStringList okCancel { "OK", "Annulla" };
    // clang-format off
    QTest::newRow("warning")      << B::Warning      << " Avviso"       << B::Icon::Warning     << okCancel            << B::Ok << B::Cancel;
    QTest::newRow("error")        << B::Error        << " Errore"       << B::Icon::Critical    << okCancel            << B::Ok << B::Cancel;
    QTest::newRow("information")  << B::Information  << " Informazione" << B::Icon::Information << okCancel            << B::Ok << B::Cancel;
    // A confirmation maps both Enter and Escape to No, so a stray key press never confirms.
    QTest::newRow("confirmation") << B::Confirmation << " Conferma"     << B::Icon::Question    << QStringList{"Sì", "No"} << B::No << B::No;
    // A three-way question lets Enter answer Yes and Escape cancel.
    QTest::newRow("question")     << B::Question     << " Conferma"     << B::Icon::Question    << QStringList{"Sì", "No", "Annulla"} << B::Yes << B::Cancel;
    // The one-button kinds map both keys to that button's answer.
    QTest::newRow("plain")        << B::Plain        << " Velbano"      << B::Icon::None        << QStringList{"OK"}   << B::Ok << B::Ok;
    QTest::newRow("error report") << B::ErrorReport  << " Errore"       << B::Icon::Critical    << QStringList{"OK"}   << B::Ok << B::Ok;
    // clang-format on
}

void TestSeams::boxOfKind()
{
    QFETCH(MessageBox::Kind, kind);
    QFETCH(QString, caption);
    QFETCH(MessageBox::Icon, icon);
    QFETCH(QStringList, buttons);
    QFETCH(MessageBox::Answer, enter);
    QFETCH(MessageBox::Answer, escape);

    // The text, with its "\n\r" break, must be passed into the request unchanged.
    const QString text = QStringLiteral("Attenzione: riga uno.\n\rriga due.");
    // describe returns plain data, so the box is checked without any window being shown.
    const MessageBox::Request box = MessageBox::describe(kind, text);
    QCOMPARE(box.kind, kind);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.text, text);
    QStringList texts;
    QList<MessageBox::Answer> answers;
    // The buttons are split into their texts and answers, so each part can be compared on its own.
    for (const MessageBox::Button &b : box.buttons) {
        texts.append(b.text);
        answers.append(b.answer);
    }
    QCOMPARE(texts, buttons);
    QCOMPARE(box.enter, enter);
    QCOMPARE(box.escape, escape);
    // Enter and Escape press buttons the box has.
    QVERIFY(answers.contains(enter));
    QVERIFY(answers.contains(escape));
}

VELBANO_TEST_GUILESS_MAIN(TestSeams)
#include "tst_seams.moc"
