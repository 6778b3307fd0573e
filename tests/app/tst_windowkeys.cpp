// The keys of the shell's windows: Esc closes the help, information and
// splash windows, and the windows the export window opens, exactly as their
// "Chiudi" does, so what opened them works again; F1 opens the help topic of every window with a help picture; the
// open-catalog list marks no entry until the user picks one, and a double
// click opens the entry.

#include "ShellFixture.h"

#include "app/TfrmGuida.h"
#include "app/TfrmInfo.h"
#include "app/TfrmSplash.h"
#include "exchange/TfrmExpEuro_01.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

// Each test function, and each data row, gets a fresh ShellFixture from init and loses it in
// cleanup, so windows one test makes never carry over into the next.
class TestWindowKeys : public QObject
{
    Q_OBJECT

private:
    // Holds the flow windows, the program folder, the recorded message boxes and the list of
    // visible windows that the tests read.
    std::unique_ptr<ShellFixture> fx;

    // Maps the short keys used in data rows to flow windows. Any key other than "avvio", "crea"
    // and "apri" gives the catalog window. Calling an accessor makes that window if it does not
    // exist yet, since the flow makes windows only when first needed.
    QWidget *flowWindow(const QString &window) const
    {
        // clang-format off
        return window == QLatin1String("avvio")  ? static_cast<QWidget *>(fx->flow->avvio())
             : window == QLatin1String("crea")   ? static_cast<QWidget *>(fx->flow->creaCatalogo())
             : window == QLatin1String("apri")   ? static_cast<QWidget *>(fx->flow->apriCatalogo())
                                                 : static_cast<QWidget *>(fx->flow->archivio());
        // clang-format on
    }

private slots:
    void init() { fx = std::make_unique<ShellFixture>(); }
    void cleanup() { fx.reset(); }

    // Each row pairs a picture button on the launcher with the class of the modal window that
    // button is expected to open.
    void escapeThenTheLauncherOpensAgain_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("window");
        QTest::newRow("information") << "imgInfo"
                                     << "TfrmInfo";
        QTest::newRow("help") << "imgGuida"
                              << "TfrmGuida";
        QTest::newRow("splash") << "imgCopyright"
                                << "TfrmSplash";
    }

    void escapeThenTheLauncherOpensAgain()
    {
        QFETCH(QString, picture);
        QFETCH(QString, window);
        TfrmAvvio *avvio = fx->flow->avvio();
        ShellFixture::showActive(avvio);
        // The data column holds a QString, but control looks the button up by a C-string object
        // name, hence the Latin-1 conversion.
        auto *button = control<QAbstractButton>(avvio, picture.toLatin1().constData());
        // Two rounds are run because the second proves that the first Esc left the launcher able
        // to open the same window again. A window closed the wrong way would leave a modal active
        // or the button not answering.
        for (int round = 0; round < 2; ++round) {
            // The click runs inside escapeNextModal. The result names the modal that appeared and
            // tells whether Esc closed it.
            const EscapedWindow shown = escapeNextModal([button] { clickOn(button); });
            QCOMPARE(shown.className, window);
            QVERIFY(shown.closedByEscape);
            // After Esc, no modal may remain, and the launcher must be the only visible window.
            // Esc closes the opened window, not what opened it.
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(fx->visible(), QStringList { "TfrmAvvio" });
        }
        // And the launcher's other pictures still answer.
        QCOMPARE(escapeNextModal([avvio] { clickOn(control<QAbstractButton>(avvio, "imgInfo")); }).className,
                 QStringLiteral("TfrmInfo"));
        // No message box may have been shown anywhere along the way.
        QCOMPARE(fx->messages.texts(), QStringList());
    }

    // The help window of each flow window with a help picture (the
    // launcher's above), closed by Esc, opens again from the same picture.
    void escapeThenTheHelpOpensAgain_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("picture");
        QTest::newRow("create catalog") << "crea"
                                        << "imgGuida";
        QTest::newRow("open catalog") << "apri"
                                      << "imgGuida";
        // The catalog window's help button is called cmdGuida, unlike the imgGuida of the other
        // windows.
        QTest::newRow("catalog") << "archivio"
                                 << "cmdGuida";
    }

    void escapeThenTheHelpOpensAgain()
    {
        QFETCH(QString, window);
        QFETCH(QString, picture);
        QWidget *w = flowWindow(window);
        ShellFixture::showActive(w);
        // The visible set is taken once, after showing the window, so each round checks that Esc
        // returned exactly to it.
        const QStringList before = fx->visible();
        auto *button = control<QAbstractButton>(w, picture.toLatin1().constData());
        for (int round = 0; round < 2; ++round) {
            const EscapedWindow shown = escapeNextModal([button] { clickOn(button); });
            QCOMPARE(shown.className, QStringLiteral("TfrmGuida"));
            QVERIFY(shown.closedByEscape);
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(fx->visible(), before);
        }
        QCOMPARE(fx->messages.texts(), QStringList());
    }

    // The export window's help and import windows, closed by Esc, open
    // again from the export window, which then closes as before.
    void escapeInsideTheExportWindow_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("window");
        QTest::newRow("help") << "cmdGuida"
                              << "TfrmGuida";
        QTest::newRow("import") << "cmdImporta"
                                << "ImportWindow";
    }

    void escapeInsideTheExportWindow()
    {
        QFETCH(QString, button);
        QFETCH(QString, window);
        // An empty Italia.fil is written so the catalog window has a file to export. setCatalog
        // gets its path and the display name "Italia".
        fx->writeFile(QStringLiteral("Italia.fil"), QByteArray());
        TfrmArchivio_Euro_01 *archivio = fx->flow->archivio();
        archivio->setCatalog(fx->folder.file(QStringLiteral("Italia.fil")), QStringLiteral("Italia"));
        ShellFixture::showActive(archivio);
        QList<EscapedWindow> shown;
        bool exportClosed = false;
        // Everything done inside the export window happens in this handler. It is registered
        // before the click on cmdEsporta, and what it gathers is checked only after that click
        // returns.
        whenModal<TfrmExpEuro_01>([&](TfrmExpEuro_01 *exportWindow) {
            auto *opener = control<QAbstractButton>(exportWindow, button.toLatin1().constData());
            // Each round opens the help or import window and closes it by Esc, so shown should end
            // with two entries.
            for (int round = 0; round < 2; ++round)
                shown.append(escapeNextModal([opener] { clickOn(opener); }));
            pressKey(exportWindow, Qt::Key_Escape);
            // Records whether Esc closed the export window. If it did not, reject closes it
            // anyway, so the click can return and the QVERIFY below reports the failure.
            exportClosed = !exportWindow->isVisible();
            if (!exportClosed)
                exportWindow->reject();
        });
        clickOn(control<QAbstractButton>(archivio, "cmdEsporta"));

        QCOMPARE(shown.size(), 2);
        for (const EscapedWindow &one : shown) {
            QCOMPARE(one.className, window);
            QVERIFY(one.closedByEscape);
        }
        QVERIFY(exportClosed);
        QVERIFY(!QApplication::activeModalWidget());
        // Only the catalog window stays visible: the export window has closed, and the catalog
        // window that opened it is still shown.
        QCOMPARE(fx->visible(), QStringList { "TfrmArchivio_Euro_01" });
    }

    void f1OpensTheHelpTopic_data()
    {
        QTest::addColumn<QString>("window");
        // The expected title is the text of the help window's lblTitolo. The create-catalog and
        // open-catalog windows share one topic.
        QTest::addColumn<QString>("title");
        QTest::newRow("launcher") << "avvio"
                                  << "Uno sguardo a Velbano.";
        QTest::newRow("create catalog") << "crea"
                                        << "Creazione e apertura dei cataloghi filatelici.";
        QTest::newRow("open catalog") << "apri"
                                      << "Creazione e apertura dei cataloghi filatelici.";
        QTest::newRow("catalog") << "archivio"
                                 << "App Catalogo filatelico.";
    }

    void f1OpensTheHelpTopic()
    {
        QFETCH(QString, window);
        QFETCH(QString, title);
        QWidget *w = flowWindow(window);
        ShellFixture::showActive(w);
        QString shown;
        // The handler reads the title and then rejects the help window, so the F1 key press can
        // return and shown can be compared.
        whenModal<TfrmGuida>([&shown](TfrmGuida *help) {
            shown = control<QLabel>(help, "lblTitolo")->text();
            help->reject();
        });
        pressKey(w, Qt::Key_F1);
        QCOMPARE(shown, title);
    }

    void openListMarksNothingUntilPicked()
    {
        // b.fil is written first, so finding a.fil as the first entry shows the list order is not
        // the order the files were written in.
        for (const char *name : { "b.fil", "a.fil" })
            fx->writeFile(QString::fromLatin1(name), QByteArray());
        TfrmApriCatalogo *apri = fx->flow->apriCatalogo();
        ShellFixture::showActive(apri);
        auto *list = control<QListWidget>(apri, "lstFiles");
        // Focus is given as by Tab and waited for, since it arrives through the window system.
        // Even with focus, the list must have no current row and no selection.
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(list->currentRow(), -1);
        QCOMPARE(list->selectedItems().size(), 0);
        // The keyboard picks as the mouse does: Down picks the first entry.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("a.fil"));
    }

    void doubleClickOpensTheEntry()
    {
        for (const char *name : { "a.fil", "Italia.fil" })
            fx->writeFile(QString::fromLatin1(name), QByteArray());
        TfrmApriCatalogo *apri = fx->flow->apriCatalogo();
        ShellFixture::showActive(apri);
        auto *list = control<QListWidget>(apri, "lstFiles");
        // The entry is located by its text, so the clicks land on Italia.fil whatever row it sits
        // in.
        const QRect entry
            = list->visualItemRect(list->findItems(QStringLiteral("Italia.fil"), Qt::MatchExactly).first());
        // A single click picks the entry first; the double click then opens it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, entry.center());
        // QTRY_COMPARE waits because the switch to the catalog window may finish after the double
        // click's events are handled. The open-catalog window must then be hidden.
        QTRY_COMPARE(fx->visible(), QStringList { "TfrmArchivio_Euro_01" });
        // The catalog window shows the file's name without its .fil extension.
        QCOMPARE(control<QLabel>(fx->flow->archivio(), "lblNome")->text(), QStringLiteral("Italia"));
        QCOMPARE(fx->messages.texts(), QStringList());
    }
};

VELBANO_TEST_MAIN(TestWindowKeys)
#include "tst_windowkeys.moc"
