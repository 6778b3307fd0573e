// Enter (and the keypad's Enter) on a focused push or picture button presses
// it in every window, while Enter in a field keeps its own meaning and no
// button ever becomes a default button.

#include "ShellFixture.h"

#include "desktop/WindowFrame.h"
#include "search/TfrmTrovaEuro_01.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

namespace {

const QString kNoCatalogs = QStringLiteral("Attenzione: l'elenco non contiene nessun catalogo.");
const QString kEmptyList = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// Gives `name` of `window` the keyboard and presses `key` there.
void pressOn(QWidget *window, const char *name, Qt::Key key)
{
    // Tab focus is used, as when the user moves there by keyboard, so the focus ring and Enter
    // handling are those of keyboard use.
    auto *target = control<QWidget>(window, name);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The focus widget is polled until it is the target, because the focus can arrive after the
    // window is activated.
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // The key goes to whatever really has the focus, so a focus that never reached the target
    // fails the test rather than being bypassed.
    QTest::keyClick(QApplication::focusWidget(), key);
}

void writeWantedCard(const QString &path)
{
    TSchedaFrancobollo card;
    // The card carries a description and the wanted flag, and it is the only card in the file, so
    // a search that runs must show exactly one row.
    card.setText(TSchedaFrancobollo::Descrizione, QStringLiteral("Roma capitale"));
    card.setMancolista(true);
    QVERIFY(writeBytes(path, cardBytes(card)));
}

} // namespace

class TestEnterKeys : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ShellFixture> fx;

    // Finds the fixture window by its class name and returns the first match, or null when no
    // window has that class.
    QWidget *flowWindow(const QString &name) const
    {
        for (QWidget *w : fx->windows()) {
            if (QString::fromLatin1(w->metaObject()->className()) == name)
                return w;
        }
        return nullptr;
    }

private slots:
    void init() { fx = std::make_unique<ShellFixture>(); }
    void cleanup() { fx.reset(); }

    void flowWindowButtons_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("visibleAfter");
        QTest::addColumn<QStringList>("messages");

        // Rows alternate between Return and keypad Enter, so both keys are proven to press each
        // kind of button.
        const int ret = Qt::Key_Return;
        const int pad = Qt::Key_Enter;
        QTest::newRow("login: change password")
            << "TfrmPassword"
            << "btnCambiaPassword" << ret << QStringList { "TfrmCambiaPassword" } << QStringList();
        QTest::newRow("change password: back") << "TfrmCambiaPassword"
                                               << "cmdEsci" << pad << QStringList { "TfrmPassword" } << QStringList();
        QTest::newRow("launcher: push button")
            << "TfrmAvvio"
            << "btnAnagrafica" << ret << QStringList { "TfrmCreaCatalogo" } << QStringList();
        QTest::newRow("launcher: picture button")
            << "TfrmAvvio"
            << "imgPratiche" << pad << QStringList { "TfrmApriCatalogo" } << QStringList();
        QTest::newRow("create: cancel") << "TfrmCreaCatalogo"
                                        << "btnAnnulla" << ret << QStringList { "TfrmAvvio" } << QStringList();
        // The fixture folder has no catalogs here, so the bin button answers with the empty-list
        // warning and the window stays open.
        QTest::newRow("open: bin picture")
            << "TfrmApriCatalogo"
            << "btnElimina" << ret << QStringList { "TfrmApriCatalogo" } << QStringList { kNoCatalogs };
        QTest::newRow("open: cancel") << "TfrmApriCatalogo"
                                      << "btnAnnulla" << pad << QStringList { "TfrmAvvio" } << QStringList();
        QTest::newRow("catalog: toolbar picture") << "TfrmArchivio_Euro_01"
                                                  << "cmdEsci" << ret << QStringList { "TfrmAvvio" } << QStringList();
    }

    void flowWindowButtons()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(QStringList, visibleAfter);
        QFETCH(QStringList, messages);

        QWidget *w = flowWindow(window);
        QVERIFY(w);
        fx->flow->avvio()->show();
        // The launcher itself is not switched to itself; every other window is reached from it as
        // in normal use.
        if (w != fx->flow->avvio())
            FlowWindows::switchTo(fx->flow->avvio(), w);
        pressOn(w, button.toLatin1().constData(), Qt::Key(key));
        QCOMPARE(fx->visible(), visibleAfter);
        QCOMPARE(fx->messages.texts(), messages);
    }

    void loginExitByEnter()
    {
        ShellFixture::showActive(fx->flow->password());
        pressOn(fx->flow->password(), "cmdEsci", Qt::Key_Return);
        // Exit on the login window is the only press in this file that asks the program to end.
        QCOMPARE(fx->endRequests, 1);
    }

    // The list windows: Enter in the find edit moves to "Trova" and the
    // next Enter runs the find; "Cerca" runs the search from the keyboard;
    // Enter in a criterion moves on and never searches.
    void listWindows()
    {
        const QString path = fx->folder.file("Prova.fil");
        writeWantedCard(path);
        TfrmArchivio_Euro_01 *catalog = fx->flow->archivio();

        TfrmTrovaEuro_01 search(catalog, path);
        search.show();
        QVERIFY(QTest::qWaitForWindowActive(&search));
        // Enter in the description criterion moves the focus on to txtValore without searching, so
        // the results panel stays hidden.
        pressOn(&search, "txtDescrizione", Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtValore"));
        QVERIFY(!control<QWidget>(&search, "panContainer")->isVisible());
        // Keypad Enter on Cerca runs the search: the panel appears and lists the single wanted
        // card.
        pressOn(&search, "btnCerca", Qt::Key_Enter);
        QVERIFY(control<QWidget>(&search, "panContainer")->isVisible());
        QCOMPARE(control<QListView>(&search, "lstRecords")->model()->rowCount(), 1);

        // Vuoto.fil is never written, so the wanted list has no entries and a find must warn.
        TfrmMancolista_Euro_01 wanted(catalog, fx->folder.file("Vuoto.fil"));
        wanted.show();
        QVERIFY(QTest::qWaitForWindowActive(&wanted));
        pressOn(&wanted, "txtTrova", Qt::Key_Return);
        // The first Enter only moves the focus to Trova; the message list stays empty until Enter
        // is pressed on the button.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnTrova"));
        QVERIFY(fx->messages.texts().isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(fx->messages.texts(), QStringList { kEmptyList });
        pressOn(&wanted, "btnChiudi", Qt::Key_Return);
        QVERIFY(!wanted.isVisible());
        // Closing by Chiudi rejects the dialog, so callers see no accepted result.
        QCOMPARE(wanted.result(), int(QDialog::Rejected));
    }

    // The button Enter would press wears the ring, whatever its window's
    // style sheet paints; the ring goes with the focus.
    void focusedButtonWearsTheRing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("other");
        // row, window, the button, another button to move the focus to
        const char *const rows[][4] = {
            { "plain push button", "TfrmPassword", "cmdEsci", "btnCambiaPassword" },
            { "styled push button", "TfrmAvvio", "btnAnagrafica", "btnPratiche" },
            { "picture button", "TfrmAvvio", "imgGuida", "btnPratiche" },
            { "styled list window button", "TfrmApriCatalogo", "btnApri", "btnAnnulla" },
        };
        for (const auto &row : rows)
            QTest::newRow(row[0]) << QString::fromLatin1(row[1]) << QString::fromLatin1(row[2])
                                  << QString::fromLatin1(row[3]);
    }

    void focusedButtonWearsTheRing()
    {
        QFETCH(QString, window);
        QFETCH(QString, button);
        QFETCH(QString, other);
        QWidget *w = flowWindow(window);
        QVERIFY(w);
        ShellFixture::showActive(w);
        auto *target = control<QWidget>(w, button.toLatin1().constData());
        const auto edge = [target] {
            const QImage image = target->grab().toImage();
            // The pixel is taken 1 pixel in from the left edge at mid height, where the ring is
            // painted over whatever the style sheet draws.
            return image.pixelColor(1, image.height() / 2);
        };
        target->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(target->hasFocus());
        QCOMPARE(edge(), WindowFrame::focusRingColour());
        control<QWidget>(w, other.toLatin1().constData())->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!target->hasFocus());
        // Once the focus leaves, the same pixel must lose the ring colour, so the ring follows the
        // focus and is not painted for good.
        QVERIFY(edge() != WindowFrame::focusRingColour());
    }

    // A default button would take Enter from the fields around it.
    void noDefaultButtons()
    {
        const QString path = fx->folder.file("Prova.fil");
        TfrmTrovaEuro_01 search(fx->flow->archivio(), path);
        // Both list windows are built but never shown, because only their buttons' flags are
        // checked.
        TfrmMancolista_Euro_01 wanted(fx->flow->archivio(), path);
        QList<QWidget *> windows = fx->windows();
        windows << &search << &wanted;
        for (QWidget *w : windows) {
            for (const QPushButton *b : w->findChildren<QPushButton *>()) {
                // autoDefault is checked too: a QPushButton inside a QDialog is auto-default
                // unless told otherwise, and would then take Enter.
                QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->objectName()));
            }
        }
    }
};

VELBANO_TEST_MAIN(TestEnterKeys)
#include "tst_enterkeys.moc"
