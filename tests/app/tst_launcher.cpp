// The launcher and the hand-overs of the flow windows: where every control
// leads, the web site, and the three ways the program ends.

#include "ShellFixture.h"

#include "VelbanoConfig.h"
#include "desktop/TMisc.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QPushButton>

// Checks the launcher window and how the flow windows hand over to one another, with a fresh
// ShellFixture for every test and data row. Most tests first call reachLauncher, which logs in
// with a known password until the launcher is the only visible window. They then click a control
// and compare the fixture's visible-window list, the URLs handed to the desktop stub and the count
// of end requests. Controls are found by object name, and windows by their position in
// fx->windows(): 3, 4 and 5 are the create, open and catalog windows.
class TestLauncher : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> fx;

    void reachLauncher()
    {
        // The stored and typed password match, so Enter must lead to the launcher. The comparison
        // at the end stops a test here if login itself fails.
        fx->setPassword(QStringLiteral("primavera"));
        TfrmPassword *login = fx->flow->password();
        ShellFixture::showActive(login);
        typeText(control<QLineEdit>(login, "txtPassword"), QStringLiteral("primavera"));
        QTest::keyClick(control<QLineEdit>(login, "txtPassword"), Qt::Key_Return);
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
    }

private slots:
    void init() { fx = std::make_unique<ShellFixture>(); }

    void cleanup() { fx.reset(); }

    void launcherOpensMaximisedWithItsPanelCentred()
    {
        TfrmAvvio *avvio = fx->flow->avvio();
        // The maximised state is checked right after the window is made and before login. The
        // explicit resize afterwards gives a known size for the centring check.
        QVERIFY(avvio->windowState() & Qt::WindowMaximized);
        QCOMPARE(avvio->windowTitle(), QStringLiteral(" Velbano"));
        reachLauncher();
        avvio->resize(1300, 900);
        // Resizing goes through the window system, so the new size is awaited.
        QTRY_COMPARE(avvio->size(), QSize(1300, 900));
        QWidget *panel = control<QWidget>(avvio, "panContenuto");
        // The content panel keeps its 995 x 692 size and only moves, centred in the larger window.
        QCOMPARE(panel->size(), QSize(995, 692));
        QCOMPARE(panel->geometry().center(), avvio->rect().center());
    }

    void createAndOpenLeadToTheirWindows_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("window");
        QTest::newRow("left picture") << "imgAnagrafica"
                                      << "TfrmCreaCatalogo";
        QTest::newRow("left button") << "btnAnagrafica"
                                     << "TfrmCreaCatalogo";
        QTest::newRow("right picture") << "imgPratiche"
                                       << "TfrmApriCatalogo";
        QTest::newRow("right button") << "btnPratiche"
                                      << "TfrmApriCatalogo";
    }

    void createAndOpenLeadToTheirWindows()
    {
        QFETCH(QString, control);
        QFETCH(QString, window);
        reachLauncher();
        // The :: prefix reaches the helper control(), which the QString named control hides inside
        // this method.
        clickOn(::control<QAbstractButton>(fx->flow->avvio(), control.toLatin1().constData()));
        QCOMPARE(fx->visible(), QStringList { window });
        // Neither window change may count as ending the program.
        QCOMPARE(fx->endRequests, 0);
    }

    void siteStripOpensTheMakersSite()
    {
        reachLauncher();
        clickOn(control<QAbstractButton>(fx->flow->avvio(), "imgSito"));
        // Exactly one URL, the configured site, reaches the desktop stub, and the launcher stays
        // the only visible window.
        QCOMPARE(fx->desktop.opened, QList<QUrl> { QUrl(QString::fromUtf8(VelbanoConfig::MakerSite)) });
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        QCOMPARE(fx->endRequests, 0);
    }

    void clickableControlsShowTheHand_data()
    {
        QTest::addColumn<QString>("control");
        // The nine clickable launcher controls; each must show the pointing-hand cursor.
        for (const char *name : { "imgAnagrafica", "btnAnagrafica", "imgPratiche", "btnPratiche", "imgSito", "imgInfo",
                                  "imgGuida", "imgCopyright", "imgEsci" })
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void clickableControlsShowTheHand()
    {
        QFETCH(QString, control);
        QWidget *w = ::control<QWidget>(fx->flow->avvio(), control.toLatin1().constData());
        QCOMPARE(w->cursor().shape(), Qt::PointingHandCursor);
    }

    // Every picture a user can click has a name a screen reader can speak.
    void pictureButtonsHaveAccessibleNames()
    {
        // Walks every window of the fixture and every button in each. A failure names the window
        // and the button.
        for (QWidget *window : fx->windows()) {
            for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(b);
                QVERIFY(iface);
                QVERIFY2(!iface->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(window->objectName() + "." + b->objectName()));
            }
        }
    }

    void threeWaysToEndTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("login Esci") << "login";
        QTest::newRow("launcher exit icon") << "icon";
        QTest::newRow("launcher closed") << "close";
    }

    void threeWaysToEndTheProgram()
    {
        QFETCH(QString, how);
        // The login row ends from the login window without logging in. The other two rows reach
        // the launcher first, then leave by the exit icon or by closing the window.
        if (how == QLatin1String("login")) {
            ShellFixture::showActive(fx->flow->password());
            clickOn(control<QPushButton>(fx->flow->password(), "cmdEsci"));
        } else {
            reachLauncher();
            if (how == QLatin1String("icon"))
                clickOn(control<QAbstractButton>(fx->flow->avvio(), "imgEsci"));
            else
                fx->flow->avvio()->close();
        }
        // Each of the three ways must request the end exactly once.
        QCOMPARE(fx->endRequests, 1);
    }

    void closingTheOtherFlowWindowsReturnsToTheLauncher_data()
    {
        QTest::addColumn<int>("window");
        QTest::newRow("create catalog") << 3;
        QTest::newRow("open catalog") << 4;
        QTest::newRow("catalog") << 5;
    }

    void closingTheOtherFlowWindowsReturnsToTheLauncher()
    {
        QFETCH(int, window);
        reachLauncher();
        QWidget *w = fx->windows().at(window);
        // switchTo moves from the launcher to the window under test. Closing that window must then
        // bring the launcher back without ending the program.
        FlowWindows::switchTo(fx->flow->avvio(), w);
        w->close();
        QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        QCOMPARE(fx->endRequests, 0);
    }
};

VELBANO_TEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
