// An installed program folder: it holds "Guida.pdf", whose text holds every
// help topic's title and paragraphs on numbered pages, and the camera module
// the program loads from its own folder.

#include "app/HelpTopics.h"
#include "desktop/CameraBackend.h"
#include "support/TestMain.h"

#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// pdftotext gives ligatures as single characters ("ﬁ") and breaks lines at
// the page's width: fold both away before comparing.
QString comparable(const QString &text)
{
    // NFKC splits a ligature such as "ﬁ" into "f" and "i", and simplified() turns each run of
    // whitespace, line breaks included, into one space and trims both ends, so a paragraph wrapped
    // over several lines still matches as a plain substring.
    return text.normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

class TestManual : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir folder;
    // The whole output, folded once by comparable(); each title and paragraph is folded the same
    // way before it is searched for here.
    QString text;
    // Left unfolded so that each page's last line can still be read as its page number.
    QStringList pages;

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QProcess install;
        // Installs the build tree into the temporary folder, so every check below sees the
        // installed layout.
        install.start(QStringLiteral(VELBANO_CMAKE),
                      { QStringLiteral("--install"), QStringLiteral(VELBANO_BINARY_DIR), QStringLiteral("--prefix"),
                        folder.path() });
        QVERIFY(install.waitForFinished(60000));
        QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
        const QString manual = folder.filePath(QStringLiteral("Guida.pdf"));
        QVERIFY(QFile::exists(manual));

        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"),
                        { QStringLiteral("-enc"), QStringLiteral("UTF-8"), manual, QStringLiteral("-") });
        QVERIFY(pdftotext.waitForFinished(30000));
        QCOMPARE(pdftotext.exitCode(), 0);
        const QString raw = QString::fromUtf8(pdftotext.readAllStandardOutput());
        // pdftotext ends each page with a form feed, and SkipEmptyParts drops the empty piece
        // after the last one, so the list size is the page count.
        pages = raw.split(u'\f', Qt::SkipEmptyParts);
        text = comparable(raw);
    }

    void holdsEveryTopic_data()
    {
        QTest::addColumn<int>("topic");
        for (HelpTopics::Topic topic : HelpTopics::all())
            QTest::newRow(qPrintable(HelpTopics::title(topic))) << int(topic);
    }

    void holdsEveryTopic()
    {
        QFETCH(int, topic);
        const auto t = HelpTopics::Topic(topic);
        QVERIFY2(text.contains(comparable(HelpTopics::title(t))), qPrintable(HelpTopics::title(t)));
        for (const QString &paragraph : HelpTopics::paragraphs(t))
            QVERIFY2(text.contains(comparable(paragraph)), qPrintable(paragraph.left(60)));
    }

    void beginsWithTheTitlePageAndNumbersEveryPage()
    {
        QVERIFY(pages.size() > HelpTopics::all().size());
        QVERIFY(comparable(pages.first()).contains(QStringLiteral("Guida all'utilizzo del software")));
        for (int i = 0; i < pages.size(); ++i) {
            const QStringList lines = pages.at(i).trimmed().split(u'\n');
            // The title page is page 1, hence i + 1; trimmed() drops the trailing line break so
            // that the last line is the number itself.
            QCOMPARE(lines.last().trimmed(), QString::number(i + 1));
        }
    }

    void holdsTheCameraModule()
    {
        // resolve() returns null when the module does not export the entry point, which fails the
        // check.
        QLibrary module(folder.filePath(QLatin1String(kCameraModule)));
        QVERIFY2(module.load(), qPrintable(module.errorString()));
        QVERIFY(module.resolve(kCameraEntry));
    }
};

VELBANO_TEST_GUILESS_MAIN(TestManual)
#include "tst_manual.moc"
