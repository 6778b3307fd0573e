// The catalog window's keys, the hints as tooltips, and Esc in every window
// the catalog window opens: Esc does what the window's own close does, and
// the button that opened the window opens it again afterwards.

#include "editor/EditorSupport.h"

#include "editor/TfrmAllegaCartella.h"
#include "editor/TfrmSlideshow_Euro_01.h"
#include "editor/TfrmWebCam.h"
#include "editor/TfrmZoom.h"
#include "exchange/TfrmExpEuro_01.h"
#include "print/TfrmAnteprimaEuro_01.h"
#include "print/TfrmStampaEuro_01.h"
#include "search/TfrmTrovaEuro_01.h"
#include "support/TestMain.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Keyboard and Esc checks on the catalog window, run from QTest data tables: each slot ending in
// _data fills the rows that its namesake runs once per row.
class TestCardKeys : public QObject
{
    Q_OBJECT

private slots:
    void keysPressTheToolbar_data();
    void keysPressTheToolbar();
    void keysOpenWindows_data();
    void keysOpenWindows();
    void iconButtonsShowTheirHint();
    void escapeClosesLikeTheWindowsOwnClose_data();
    void escapeClosesLikeTheWindowsOwnClose();
};

namespace {
// Runs `open` and closes the modal window it brings up; true when it is a
// window of `className`.
bool opens(const char *className, const std::function<void()> &open)
{
    // The flag sits behind a shared pointer so the handler, which captures it by value, and this
    // function share one bool. It stays false if no modal dialog comes up or the dialog is not of
    // className.
    auto came = std::make_shared<bool>(false);
    // The handler is registered before open() runs, because the dialog comes up while open() is
    // running.
    whenModal<QDialog>([came, className](QDialog *dialog) {
        *came = dialog->inherits(className);
        // Rejecting the dialog ends its modal loop, which lets open() return.
        dialog->reject();
    });
    open();
    return *came;
}
} // namespace

// Every row starts on card 2 of 4. position is the lblPosizione text expected afterwards, empty
// when the window blanks it; message is the one message box text expected, empty for none. PgDn
// gives 3, PgUp and Ctrl+Home give 1, Ctrl+End gives 4, Ctrl+N and Ctrl+D blank the position, and
// Ctrl+S stays on 2 and reports Says::saved.
void TestCardKeys::keysPressTheToolbar_data()
{
    QTest::addColumn<QString>("focus"); // the control holding the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("position"); // lblPosizione afterwards
    QTest::addColumn<QString>("message");

    const int ctrl = int(Qt::ControlModifier);
    const QString duplicated
        = QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                         "Al termine premere Salva per inserire la scheda in archivio.");
    // The four moves are tried with the focus in a text field and in the txtCarta pick list, so
    // each key must work whichever of the two holds the focus.
    for (const char *focus : { "txtNote", "txtCarta" }) {
        QTest::addRow("PgDn in %s", focus) << focus << int(Qt::Key_PageDown) << 0 << "3"
                                           << "";
        QTest::addRow("PgUp in %s", focus) << focus << int(Qt::Key_PageUp) << 0 << "1"
                                           << "";
        QTest::addRow("Ctrl+Home in %s", focus) << focus << int(Qt::Key_Home) << ctrl << "1"
                                                << "";
        QTest::addRow("Ctrl+End in %s", focus) << focus << int(Qt::Key_End) << ctrl << "4"
                                               << "";
    }
    QTest::newRow("Ctrl+N") << "txtNote" << int(Qt::Key_N) << ctrl << ""
                            << "";
    QTest::newRow("Ctrl+D") << "txtNote" << int(Qt::Key_D) << ctrl << "" << duplicated;
    QTest::newRow("Ctrl+S") << "txtNote" << int(Qt::Key_S) << ctrl << "2" << Says::saved;
}

void TestCardKeys::keysPressTheToolbar()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, position);
    QFETCH(QString, message);

    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(4);
    f.writeCatalog(cards);
    f.window.loadRecord(cards.at(1), 2);
    QComboBox *carta = f.find<QComboBox>("txtCarta");
    // Kept to check that keys which stay on the card leave the pick list alone.
    const QString cartaBefore = carta->currentText();
    f.widget(focus.toLatin1().constData())->setFocus();
    // Waits until some widget really holds the focus, so the key press starts from a focused
    // control.
    QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() != nullptr; }));

    pressKey(&f.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(f.label("lblPosizione"), position);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList { message });
    // After a move away from card 2, txtCarta must show the Carta text of the new card, found at
    // index position - 1 because positions count from 1: for "4" that is cards.at(3). Rows that
    // stay on 2 or blank the position keep the pick list text instead; the text after Ctrl+N is
    // not checked.
    if (!position.isEmpty() && position != QLatin1String("2"))
        QCOMPARE(f.text("txtCarta"), cards.at(position.toInt() - 1).text(TSchedaFrancobollo::Carta));
    else if (key != Qt::Key_N)
        QCOMPARE(carta->currentText(), cartaBefore); // the pick list kept its text
}

// window is the class name of the modal window expected, or the words help and closed, which
// keysOpenWindows checks through signal counts instead.
void TestCardKeys::keysOpenWindows_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("window");
    QTest::newRow("Ctrl+F: search") << int(Qt::Key_F) << int(Qt::ControlModifier) << "TfrmTrovaEuro_01";
    QTest::newRow("Ctrl+P: print") << int(Qt::Key_P) << int(Qt::ControlModifier) << "TfrmStampaEuro_01";
    QTest::newRow("F1: help") << int(Qt::Key_F1) << 0 << "help";
    QTest::newRow("Ctrl+Q: leave") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "closed";
}

void TestCardKeys::keysOpenWindows()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, window);

    EditorFixture f;
    f.writeCatalog(sampleCards(2));
    // Both spies exist before the key press so they count what it emits.
    QSignalSpy help(&f.window, &TfrmArchivio_Euro_01::helpRequested);
    QSignalSpy closed(&f.window, &TfrmArchivio_Euro_01::closed);
    f.widget("txtDescrizione")->setFocus();
    // A lambda so the same press can run directly or be handed to opens(), which arms its dialog
    // handler first.
    const auto pressIt = [&] { pressKey(&f.window, Qt::Key(key), Qt::KeyboardModifiers(modifiers)); };
    if (window == QLatin1String("help")) {
        pressIt();
        QCOMPARE(help.count(), 1);
    } else if (window == QLatin1String("closed")) {
        pressIt();
        QCOMPARE(closed.count(), 1);
    } else {
        // Held in a local so the pointer from constData() stays valid while opens() uses it.
        const QByteArray className = window.toLatin1();
        QVERIFY(opens(className.constData(), pressIt));
    }
    QCOMPARE(f.messages.texts(), QStringList());
}

// Icon buttons, those with a status tip and no text, must show the same string as tooltip.
// Counting them keeps the loop from passing on zero buttons; two buttons are also checked against
// exact text.
void TestCardKeys::iconButtonsShowTheirHint()
{
    EditorFixture f;
    int buttons = 0;
    for (QAbstractButton *button : f.window.findChildren<QAbstractButton *>()) {
        if (button->statusTip().isEmpty() || !button->text().isEmpty())
            continue;
        QCOMPARE(button->toolTip(), button->statusTip());
        ++buttons;
    }
    QVERIFY(buttons > 0);
    QCOMPARE(f.find<QAbstractButton>("cmdSalva")->toolTip(), QStringLiteral("Salva la scheda in archivio."));
    QCOMPARE(f.find<QAbstractButton>("btnCancFoto")->toolTip(), QStringLiteral("Cancella la foto."));
}

// button is the objectName clicked; window is the class of the modal window that click must open.
void TestCardKeys::escapeClosesLikeTheWindowsOwnClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::newRow("search") << "cmdTrova"
                            << "TfrmTrovaEuro_01";
    QTest::newRow("want list") << "cmdMancolista"
                               << "TfrmMancolista_Euro_01";
    QTest::newRow("attachments") << "cmdFile"
                                 << "TfrmAllegaCartella";
    QTest::newRow("webcam") << "btnWebcam"
                            << "TfrmWebCam";
    QTest::newRow("zoom") << "btnZoomFoto"
                          << "TfrmZoom";
    QTest::newRow("print") << "cmdStampa"
                           << "TfrmStampaEuro_01";
    QTest::newRow("preview") << "cmdAnteprima"
                             << "TfrmAnteprimaEuro_01";
    QTest::newRow("export") << "cmdEsporta"
                            << "TfrmExpEuro_01";
    QTest::newRow("slide show") << "cmdSlideshow"
                                << "TfrmSlideshow_Euro_01";
}

void TestCardKeys::escapeClosesLikeTheWindowsOwnClose()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    // Lives for the whole test, so its camera and counts can be read after Esc.
    CameraOverride cameras;
    EditorFixture f;
    const QList<TSchedaFrancobollo> cards = sampleCards(2);
    f.writeCatalog(cards);
    f.window.loadRecord(cards.at(0), 1);
    // The catalog file as it stands before any window opens.
    const QByteArray before = f.catalogBytes();
    const QByteArray buttonName = button.toLatin1();

    // escapeNextModal runs the click, presses Esc in the modal window that comes up, and reports
    // that window's class and whether Esc closed it.
    const EscapedWindow first = escapeNextModal([&] { f.click(buttonName.constData()); });
    QCOMPARE(first.className, window);
    QVERIFY(first.closedByEscape);
    // Nothing came back into the card, nothing was written.
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    QCOMPARE(f.label("lblFile01"), cards.at(0).text(TSchedaFrancobollo::File01));
    QCOMPARE(f.catalogBytes(), before);
    // The camera, if the window switched one on, was switched off again.
    QVERIFY(!cameras.camera);
    QVERIFY(cameras.lastCounts.second >= cameras.lastCounts.first);

    // The same button a second time: the window must open, and close by Esc, again.
    const EscapedWindow again = escapeNextModal([&] { f.click(buttonName.constData()); });
    QCOMPARE(again.className, window);
    QVERIFY(again.closedByEscape);
    QCOMPARE(f.messages.texts(), QStringList());
}

VELBANO_TEST_MAIN(TestCardKeys)
#include "tst_cardkeys.moc"
