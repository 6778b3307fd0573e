// The help, information and splash windows: which topic each help picture
// opens, the topics' texts, what the three links hand to the desktop and the
// links' colours while a mouse button is held.

#include "ShellFixture.h"

#include "VelbanoConfig.h"
#include "app/HelpTopics.h"
#include "app/LinkPair.h"
#include "app/TfrmGuida.h"
#include "app/TfrmInfo.h"
#include "app/TfrmSplash.h"
#include "desktop/TMisc.h"
#include "exchange/TfrmExpEuro_01.h"
#include "overview/OverviewWindow.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>

using HelpTopics::Topic;

// Drives the help, information and splash windows through a fresh ShellFixture and checks what
// each window shows and which window it sits over. Help windows are answered by handlers
// registered with whenModal before the click that opens them. The test clicks, then compares what
// the handler wrote into a Shown record. Nested handlers reach help opened from inside another
// modal window. Link tests build the three link windows on their own through makeLinkWindow and
// read the desktop stub's opened list. Registering Topic as a metatype lets it travel through
// QTest data columns and QFETCH.
Q_DECLARE_METATYPE(HelpTopics::Topic)

namespace {

// The memo shows the body's CR LF line breaks as line breaks.
QString asShown(QString body)
{
    // For example a body of "A\r\n\r\nB" is compared as "A\n\nB", which is how the plain-text edit
    // reports two paragraphs.
    return body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Filled in by the help-window handler and read after the click that opened the window returns. If
// no help window appeared, the fields stay empty and the title and body comparisons fail.
struct Shown
{
    QString title;
    QString body;
    // After the handler has run, the test only compares this pointer by address.
    QWidget *over = nullptr;
    QString overClass; // the opener may be gone by the time it is checked
};

// Answers the next help window: notes what it shows and closes it by "Chiudi".
void readHelpWhenUp(Shown *shown)
{
    whenModal<TfrmGuida>([shown](TfrmGuida *help) {
        // Everything is read before btnChiudi is clicked, while the help window still exists.
        shown->title = control<QLabel>(help, "lblTitolo")->text();
        shown->body = control<QPlainTextEdit>(help, "txtGuida")->toPlainText();
        // The help's parent widget is the window it was opened over.
        shown->over = help->parentWidget();
        shown->overClass = QString::fromLatin1(shown->over->metaObject()->className());
        clickOn(control<QAbstractButton>(help, "btnChiudi"));
    });
}

// One of the three windows with a link, made as its opener would.
std::unique_ptr<QDialog> makeLinkWindow(const QString &kind)
{
    // Any kind other than "guida" or "info" yields the splash window. Each window is built without
    // a parent and is owned through the returned pointer.
    if (kind == QLatin1String("guida"))
        return std::make_unique<TfrmGuida>(nullptr);
    if (kind == QLatin1String("info"))
        return std::make_unique<TfrmInfo>(nullptr);
    return std::make_unique<TfrmSplash>(nullptr);
}

// Reads the colour lnkWeb paints its text with, which is the colour LinkPair switches while a
// button is held.
QColor linkColour(QWidget *window)
{
    return control<QLabel>(window, "lnkWeb")->palette().color(QPalette::WindowText);
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> fx;

    // Gives each of the three windows two rows, six in all: one clicks the text link lnkWeb and
    // one clicks its icon. The icon is imgPDF for guida, imgEmail for info and imgWeb for splash,
    // and both targets of a window must behave the same.
    void addLinkRows()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("target");
        for (const char *kind : { "guida", "info", "splash" }) {
            const char *icon = QByteArray(kind) == "guida" ? "imgPDF"
                : QByteArray(kind) == "info"               ? "imgEmail"
                                                           : "imgWeb";
            // Row names such as "guida link" and "guida icon" come from the kind, so every row
            // name is unique.
            QTest::newRow(QByteArray(kind).append(" link").constData()) << kind << "lnkWeb";
            QTest::newRow(QByteArray(kind).append(" icon").constData()) << kind << icon;
        }
    }

private slots:
    // init and cleanup run for every data row as well as every test. A new fixture each time keeps
    // recorded URLs, messages and windows from carrying over.
    void init() { fx = std::make_unique<ShellFixture>(); }

    void cleanup() { fx.reset(); }

    // Create and open share one title and topic. Only the picture that opens help differs:
    // cmdGuida on the catalog window, imgGuida on the others.
    void helpPicturesOpenTheirTopic_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("title");
        QTest::addColumn<Topic>("topic");
        const QString catalogs = QStringLiteral("Creazione e apertura dei cataloghi filatelici.");
        QTest::newRow("launcher") << "avvio"
                                  << "imgGuida"
                                  << "Uno sguardo a Velbano." << Topic::Panoramica;
        QTest::newRow("create catalog") << "crea"
                                        << "imgGuida" << catalogs << Topic::Cataloghi;
        QTest::newRow("open catalog") << "apri"
                                      << "imgGuida" << catalogs << Topic::Cataloghi;
        QTest::newRow("catalog window") << "archivio"
                                        << "cmdGuida"
                                        << "App Catalogo filatelico." << Topic::Archivio;
    }

    void helpPicturesOpenTheirTopic()
    {
        QFETCH(QString, window);
        QFETCH(QString, picture);
        QFETCH(QString, title);
        QFETCH(Topic, topic);
        // All four flow windows are fetched for every row, but only the one named by the row is
        // shown and clicked.
        const QHash<QString, QWidget *> openers { { "avvio", fx->flow->avvio() },
                                                  { "crea", fx->flow->creaCatalogo() },
                                                  { "apri", fx->flow->apriCatalogo() },
                                                  { "archivio", fx->flow->archivio() } };
        QWidget *opener = openers.value(window);
        ShellFixture::showActive(opener);
        Shown shown;
        // The comparisons below rely on this handler having run by the time the click returns.
        readHelpWhenUp(&shown);
        clickOn(control<QAbstractButton>(opener, picture.toLatin1().constData()));
        QCOMPARE(shown.title, title);
        // HelpTopics::body joins paragraphs with CR LF pairs, so it passes through asShown before
        // being compared with the memo's text.
        QCOMPARE(shown.body, asShown(HelpTopics::body(topic)));
        QCOMPARE(shown.over, opener);
        // After Chiudi no modal window may remain, and the opener must still be visible, so
        // opening help neither hides nor closes it.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(opener->isVisible());
    }

    void exportHelpSitsOverTheExportWindow()
    {
        // An empty catalog file is written and attached, so the catalog window has a catalog to
        // hand to the export window.
        fx->writeFile(QStringLiteral("Prova.fil"), QByteArray());
        TfrmArchivio_Euro_01 *catalog = fx->flow->archivio();
        catalog->setCatalog(fx->folder.file(QStringLiteral("Prova.fil")), QStringLiteral("Prova"));
        ShellFixture::showActive(catalog);
        Shown shown;
        bool exportStillOpen = false;
        QWidget *exportOver = nullptr;
        // Everything done inside the export window happens in this handler. The help handler is
        // armed, help is opened and answered, and cmdEsci then closes the export window so the
        // outer click can return.
        whenModal<TfrmExpEuro_01>([&](TfrmExpEuro_01 *exportWindow) {
            exportOver = exportWindow->parentWidget();
            readHelpWhenUp(&shown);
            clickOn(control<QAbstractButton>(exportWindow, "cmdGuida"));
            // Checked right after help closes: the export window must again be the active modal
            // window, so closing help closed only help.
            exportStillOpen = QApplication::activeModalWidget() == exportWindow;
            clickOn(control<QAbstractButton>(exportWindow, "cmdEsci"));
        });
        clickOn(control<QAbstractButton>(catalog, "cmdEsporta"));
        // The export window's parent is compared by address, as catalog outlives the test. The
        // help's opener is compared only by the class name taken while it existed.
        QCOMPARE(exportOver, catalog);
        QCOMPARE(shown.title, QStringLiteral("Esportazione catalogo francobolli in Microsoft Excel."));
        QCOMPARE(shown.body, asShown(HelpTopics::body(Topic::Esportazione)));
        QCOMPARE(shown.overClass, QStringLiteral("TfrmExpEuro_01"));
        QVERIFY(exportStillOpen);
    }

    void overviewHelpSitsOverTheOverview()
    {
        fx->writeFile(QStringLiteral("Prova.fil"), QByteArray());
        TfrmArchivio_Euro_01 *catalog = fx->flow->archivio();
        catalog->setCatalog(fx->folder.file(QStringLiteral("Prova.fil")), QStringLiteral("Prova"));
        ShellFixture::showActive(catalog);
        Shown shown;
        bool overviewStillOpen = false;
        // Three modal levels nest here: cmdEsporta opens export, cmdPanoramica opens the overview,
        // and the overview's cmdGuida opens help. Each handler is armed before the click that
        // opens its window and closes that window before returning.
        whenModal<TfrmExpEuro_01>([&](TfrmExpEuro_01 *exportWindow) {
            whenModal<OverviewWindow>([&](OverviewWindow *overview) {
                readHelpWhenUp(&shown);
                clickOn(control<QAbstractButton>(overview, "cmdGuida"));
                overviewStillOpen = QApplication::activeModalWidget() == overview;
                clickOn(control<QAbstractButton>(overview, "cmdEsci"));
            });
            clickOn(control<QAbstractButton>(exportWindow, "cmdPanoramica"));
            clickOn(control<QAbstractButton>(exportWindow, "cmdEsci"));
        });
        clickOn(control<QAbstractButton>(catalog, "cmdEsporta"));
        QCOMPARE(shown.title, QStringLiteral("Panoramica della collezione."));
        // Help from the overview uses the Collezione topic and its own title.
        QCOMPARE(shown.body, asShown(HelpTopics::body(Topic::Collezione)));
        QCOMPARE(shown.overClass, QStringLiteral("OverviewWindow"));
        QVERIFY(overviewStillOpen);
    }

    void launcherPicturesOpenInfoAndSplash_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("window");
        QTest::newRow("info") << "imgInfo"
                              << "TfrmInfo";
        QTest::newRow("copyright") << "imgCopyright"
                                   << "TfrmSplash";
    }

    void launcherPicturesOpenInfoAndSplash()
    {
        QFETCH(QString, picture);
        QFETCH(QString, window);
        TfrmAvvio *avvio = fx->flow->avvio();
        ShellFixture::showActive(avvio);
        QString seen;
        QWidget *over = nullptr;
        // A handler for any QDialog records the class that actually opened, so the row can compare
        // it with the expected one. Both windows close through btnChiudi.
        whenModal<QDialog>([&](QDialog *window) {
            seen = QString::fromLatin1(window->metaObject()->className());
            over = window->parentWidget();
            clickOn(control<QAbstractButton>(window, "btnChiudi"));
        });
        clickOn(control<QAbstractButton>(avvio, picture.toLatin1().constData()));
        QCOMPARE(seen, window);
        QCOMPARE(over, avvio);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void linksHandTheirTextToTheDesktop_data() { addLinkRows(); }

    void linksHandTheirTextToTheDesktop()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        // Only a PDF header is written, so that Guida.pdf exists for the guida rows.
        fx->writeFile(QStringLiteral("Guida.pdf"), QByteArrayLiteral("%PDF-1.4\n"));
        // Each kind expects one URL: the manual as a local file URL, a mailto address with a fixed
        // subject and body, or the configured site.
        const QHash<QString, QUrl> expected {
            { "guida", QUrl::fromLocalFile(fx->folder.file(QStringLiteral("Guida.pdf"))) },
            { "info",
              QUrl(QStringLiteral("mailto:") + QString::fromUtf8(VelbanoConfig::MakerEmail)
                   + QStringLiteral("?subject=Software Velbano&body=Salve, desidererei avere le seguenti "
                                    "informazioni sul software in oggetto:")) },
            { "splash", QUrl(QString::fromUtf8(VelbanoConfig::MakerSite)) }
        };
        // The window is only shown, not run through exec, so the click below returns at once and
        // the window can be checked afterwards.
        auto window = makeLinkWindow(kind);
        window->show();
        clickOn(control<QWidget>(window.get(), target.toLatin1().constData()));
        // Each click must hand exactly one URL to the desktop stub. Once the button is up the link
        // is back at its resting colour, and the window stays open.
        QCOMPARE(fx->desktop.opened, QList<QUrl> { expected.value(kind) });
        QCOMPARE(linkColour(window.get()), LinkPair::AtRest);
        QVERIFY(window->isVisible());
    }

    void linkTurnsOrangeWhileTheButtonIsHeld_data() { addLinkRows(); }

    void linkTurnsOrangeWhileTheButtonIsHeld()
    {
        QFETCH(QString, kind);
        QFETCH(QString, target);
        auto window = makeLinkWindow(kind);
        window->show();
        QWidget *pressed = control<QWidget>(window.get(), target.toLatin1().constData());
        // Before any press the link has its resting colour.
        QCOMPARE(linkColour(window.get()), QColor(0x00, 0x00, 0x8B));
        // Pressing at the centre of either target, link or icon, turns the link label to the
        // pressed colour, and pressing alone opens nothing.
        QTest::mousePress(pressed, Qt::LeftButton, Qt::NoModifier, pressed->rect().center());
        QCOMPARE(linkColour(window.get()), QColor(0xFF, 0xA5, 0x00));
        QVERIFY(fx->desktop.opened.isEmpty());
        // Released away from the control: the link turns back, and nothing opens.
        QTest::mouseRelease(pressed, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
        QCOMPARE(linkColour(window.get()), QColor(0x00, 0x00, 0x8B));
        QVERIFY(fx->desktop.opened.isEmpty());
    }

    void missingManualDoesNothing()
    {
        // This test writes no Guida.pdf, so the manual is absent. Clicking the text link and the
        // PDF icon must open nothing, show no message or modal window and leave the help window
        // up.
        TfrmGuida help(nullptr);
        help.show();
        for (const char *target : { "lnkWeb", "imgPDF" })
            clickOn(control<QWidget>(&help, target));
        QVERIFY(fx->desktop.opened.isEmpty());
        QVERIFY(help.isVisible());
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(fx->messages.shown().isEmpty());
    }

    void helpWindowHasItsDesignSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("caption");
        // Each window has a fixed design size. Captions are matched by prefix, and each prefix
        // begins with a blank.
        QTest::newRow("guida") << "guida" << QSize(670, 572) << " Guida all'utilizzo del software";
        QTest::newRow("info") << "info" << QSize(473, 579) << " Informazioni su Velbano";
        QTest::newRow("splash") << "splash" << QSize(661, 467) << " Velbano";
    }

    void helpWindowHasItsDesignSize()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(QString, caption);
        auto window = makeLinkWindow(kind);
        // Size, minimum and maximum all equal the design size, so the window cannot be resized.
        // Its flags request no close button.
        QCOMPARE(window->size(), size);
        QCOMPARE(window->minimumSize(), size);
        QCOMPARE(window->maximumSize(), size);
        QVERIFY2(window->windowTitle().startsWith(caption), qPrintable(window->windowTitle()));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
    }

    // Shown, the help window measures 676 x 598 with its frame, whatever
    // the frame takes, and its panel stays in the middle of the client area.
    void helpWindowShownHasItsOuterSize()
    {
        auto window = makeLinkWindow(QStringLiteral("guida"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The frame geometry is known only after the window system has decorated the window, so
        // the comparison is retried until it holds.
        QTRY_COMPARE(window->frameGeometry().size(), QSize(676, 598));
        const QWidget *panel = control<QWidget>(window.get(), "panGuida");
        // The panel is centred on the client rectangle, whatever size that rectangle ends up with.
        QCOMPARE(panel->geometry().center(), window->rect().center());
    }
};

VELBANO_TEST_MAIN(TestHelp)
#include "tst_help.moc"
