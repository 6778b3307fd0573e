/*
 * Drives the catalog card window through Qt Test, one private slot per behaviour, each building
 * its own EditorFixture so no window state carries from one case to the next. Table-driven slots
 * pair an x_data method, which adds one row per entry of kFields or kButtons or per literal case,
 * with a test method that fetches its row and checks geometry, captions, limits, hints and focus
 * order against it. The other slots trace flows: clicking toolbar buttons and catching the modal
 * window each opens, clearing or reloading the card, hovering controls, and typing or pasting
 * text.
 */
#include "editor/EditorSupport.h"

#include "app/FlowWindows.h"
#include "app/TfrmAvvio.h"
#include "editor/PhotoView.h"
#include "exchange/TfrmExpEuro_01.h"
#include "overview/OverviewWindow.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Returns the name the accessibility layer reports for a widget. When Qt supplies no accessible
// interface it returns an empty string, so a missing name simply fails a comparison with an
// expected caption instead of dereferencing null.
QString accessibleName(QWidget *widget)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// One expected field of the card: its object name, exact geometry, input limit, the caption label
// that names it and that label's text, and the field that should take focus after Enter.
struct FieldRow
{
    const char *name;
    // Geometry within the parent. fields() expects the caption's top-left corner to be 18 pixels
    // above this rectangle's top-left corner.
    QRect place;
    int maxLength;
    const char *caption;
    const char *captionText;
    // Object name of the field that Return should move focus to; the last table row points back to
    // the first, closing the cycle.
    const char *next;
};

// Rows follow the Enter order: each row's next is the following row's name, and txtNote wraps back
// to txtDescrizione, so fields() checks the whole chain one link per row. Editable combo boxes
// such as txtCarta and txtCatalogo are listed too; fields() reads their limit from the embedded
// line edit.
const FieldRow kFields[] = {
    { "txtDescrizione", { 364, 164, 600, 22 }, 120, "lblCampo025", "Descrizione francobollo:", "txtValore" },
    { "txtValore", { 364, 212, 250, 22 }, 30, "lblCampo002", "Valore facciale:", "txtNazione" },
    { "txtNazione", { 624, 212, 190, 22 }, 50, "lblCampo004", "Stato emittente:", "txtAnno" },
    { "txtAnno", { 824, 212, 140, 22 }, 20, "lblCampo003", "Anno emissione:", "txtStamperia" },
    { "txtStamperia", { 364, 260, 250, 22 }, 50, "lblCampo013", "Stamperia:", "txtPeriodo" },
    { "txtPeriodo", { 624, 260, 190, 22 }, 50, "lblCampo010", "Periodo di circolazione:", "txtTiratura" },
    { "txtTiratura", { 824, 260, 140, 22 }, 50, "lblCampo011", "Tiratura:", "txtTipologia" },
    { "txtTipologia", { 364, 308, 250, 22 }, 50, "lblCampo012", "Tipologia:", "txtCarta" },
    { "txtCarta", { 624, 308, 190, 22 }, 50, "lblCampo014", "Carta:", "txtQuotazione" },
    { "txtQuotazione", { 824, 308, 140, 22 }, 50, "lblCampo015", "Quotazione:", "txtVignetta" },
    { "txtVignetta", { 364, 356, 340, 22 }, 120, "lblCampo005", "Vignetta:", "txtBozzettista" },
    { "txtBozzettista", { 714, 356, 250, 22 }, 50, "lblCampo016", "Bozzettista:", "txtCatalogo" },
    { "txtCatalogo", { 364, 404, 340, 22 }, 50, "lblCampo006", "Catalogo:", "txtLuogo" },
    { "txtLuogo", { 714, 404, 250, 22 }, 50, "lblCampo017", "Luogo di conservazione:", "txtColori" },
    { "txtColori", { 364, 452, 340, 22 }, 50, "lblCampo007", "Colori:", "txtDentellatura" },
    { "txtDentellatura", { 714, 452, 250, 22 }, 50, "lblCampo018", "Dentellatura:", "txtPossessore" },
    { "txtPossessore", { 30, 500, 324, 22 }, 120, "lblCampo022", "Possessore:", "txtSerie" },
    { "txtSerie", { 364, 500, 340, 22 }, 120, "lblCampo008", "Serie:", "txtTimbro" },
    { "txtTimbro", { 714, 500, 250, 22 }, 120, "lblCampo009", "Timbro:", "txtConservazione" },
    { "txtConservazione", { 30, 548, 324, 22 }, 50, "lblCampo023", "Stato di conservazione:", "txtRarita" },
    { "txtRarita", { 364, 548, 210, 22 }, 50, "lblCampo024", "Rarità:", "txtForma" },
    { "txtForma", { 584, 548, 120, 22 }, 50, "lblCampo019", "Forma:", "txtDimensioni" },
    { "txtDimensioni", { 714, 548, 120, 22 }, 50, "lblCampo020", "Dimensioni:", "txtCentratura" },
    { "txtCentratura", { 844, 548, 120, 22 }, 50, "lblCampo021", "Centratura:", "txtNote" },
    { "txtNote", { 30, 596, 694, 22 }, 250, "lblCampo001", "Note:", "txtDescrizione" },
};

// One expected toolbar or photo button: object name, exact geometry and the hint expected both as
// its status tip and in the hint strip on hover.
struct ButtonRow
{
    const char *name;
    QRect place;
    const char *hint;
};

// Every hint here ends with a full stop. pictureButtons() drops it with chopped(1) to get the
// expected accessible name, so a hint without that final character would break the check.
const ButtonRow kButtons[] = {
    { "cmdNuovo", { 24, 26, 37, 39 }, "Prepara la schermata per l'inserimento di una nuova scheda." },
    { "cmdDuplica",
      { 64, 26, 37, 39 },
      "Prepara la schermata per l'inserimento di una nuova scheda duplicando i dati correnti." },
    { "cmdSalva", { 104, 26, 37, 39 }, "Salva la scheda in archivio." },
    { "cmdTrova", { 144, 26, 37, 39 }, "Trova una scheda in archivio." },
    { "cmdFile", { 184, 26, 37, 39 }, "Allega file alla scheda." },
    { "cmdAnteprima", { 239, 26, 37, 39 }, "Visualizza l'anteprima di stampa della scheda." },
    { "cmdStampa", { 293, 28, 148, 32 }, "Stampa la scheda." },
    { "cmdPrimo", { 460, 26, 37, 39 }, "Visualizza la prima scheda in archivio." },
    { "cmdIndietro", { 502, 26, 37, 39 }, "Visualizza la scheda precedente in archivio." },
    { "cmdAvanti", { 630, 26, 37, 39 }, "Visualizza la scheda successiva in archivio." },
    { "cmdUltimo", { 672, 26, 37, 39 }, "Visualizza l'ultima scheda in archivio." },
    { "cmdEsporta", { 729, 26, 37, 39 }, "Esporta l'archivio in un file di Microsoft Excel." },
    { "cmdMancolista", { 784, 26, 37, 39 }, "Visualizza la mancolista dei francobolli." },
    { "cmdSlideshow", { 839, 26, 37, 39 }, "Esegui lo slide show dei francobolli in archivio." },
    { "cmdGuida", { 894, 26, 37, 39 }, "Visualizza la pagina della guida sensibile al contesto." },
    { "cmdEsci", { 936, 26, 37, 39 }, "Esci da questa schermata di lavoro." },
    { "btnCaricaFoto", { 38, 430, 108, 40 }, "Carica una foto." },
    { "btnWebcam", { 154, 430, 42, 40 }, "Scatta la foto con la tua WebCam." },
    { "btnSalvaFoto", { 204, 430, 42, 40 }, "Salva la foto su disco." },
    { "btnCancFoto", { 254, 430, 42, 40 }, "Cancella la foto." },
    { "btnZoomFoto", { 304, 430, 42, 40 }, "Visualizza la foto nelle sue dimensioni reali." },
};

// Text the hint strip panInfo is expected to show on a freshly set-up window, before the mouse has
// passed over any control.
const char kReady[] = "Pronto per archiviare una nuova scheda...";

} // namespace

// Each private slot is a test. For a pair named x_data and x, Qt Test runs x once per row that
// x_data adds, and QFETCH reads that row's columns.
class TestCatalogWindow : public QObject
{
    Q_OBJECT

private slots:
    void panelCentredInMaximisedWindow();
    void cardChosenInTheOverviewShowsHere();
    void fields_data();
    void fields();
    void typingStopsAtCapacity_data();
    void typingStopsAtCapacity();
    void pastedLineBreaksBecomeBlanks_data();
    void pastedLineBreaksBecomeBlanks();
    void pickLists_data();
    void pickLists();
    void pickListForgetsItemOnEntering();
    void pictureButtons_data();
    void pictureButtons();
    void listButtonsOpenTheirWindows_data();
    void listButtonsOpenTheirWindows();
    void helpAsksForTheTopicAndLeavesTheCard();
    void hints_data();
    void hints();
    void hiddenControls();
    void clearCard();
    void showingAgainStartsFromEmptyCard();
    void closingReturnsToLauncher();
    void focusSinkEmptiesDescription();
};

void TestCatalogWindow::panelCentredInMaximisedWindow()
{
    // Built directly rather than through the fixture, so the maximised state and title checked
    // here come from construction alone.
    TfrmArchivio_Euro_01 fresh;
    QVERIFY(fresh.windowState() & Qt::WindowMaximized);
    QCOMPARE(fresh.windowTitle(), QStringLiteral(" Velbano - Catalogo filatelico"));

    EditorFixture f;
    QWidget *panel = f.widget("panContenitore");
    QVERIFY(panel);
    // The panel has a fixed size, and the window is expected to keep it centred whatever the
    // maximised size turns out to be.
    QCOMPARE(panel->size(), QSize(996, 692));
    // Integer division: for a window 1024 wide the panel sits at (1024 - 996) / 2 = 14; when the
    // spare space is odd, the half pixel is dropped.
    QCOMPARE(panel->x(), (f.window.width() - 996) / 2);
    QCOMPARE(panel->y(), (f.window.height() - 692) / 2);
    QCOMPARE(f.label("lblNome"), QStringLiteral("Italia"));
    QCOMPARE(f.label("panInfo"), QString::fromLatin1(kReady));
}

void TestCatalogWindow::fields_data()
{
    // A single int column indexes kFields, and each row is named after its field so a failure
    // report names the field.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kFields)); ++i)
        QTest::newRow(kFields[i].name) << i;
}

void TestCatalogWindow::fields()
{
    QFETCH(int, row);
    const FieldRow &r = kFields[row];
    EditorFixture f;
    QWidget *field = f.widget(r.name);
    QVERIFY(field);
    QCOMPARE(field->geometry(), r.place);

    auto *caption = f.find<QLabel>(r.caption);
    QVERIFY(caption);
    QCOMPARE(caption->text(), QString::fromUtf8(r.captionText));
    // Captions share the field's left edge and sit 18 pixels above its top, e.g. txtValore at
    // (364, 212) has its caption at (364, 194).
    QCOMPARE(caption->pos(), QPoint(r.place.x(), r.place.y() - 18));
    // The caption must be the field's buddy, so activating the caption's mnemonic moves focus to
    // the field.
    QCOMPARE(caption->buddy(), field);
    QCOMPARE(accessibleName(field), QString::fromUtf8(r.captionText));

    // An editable combo keeps its limit on its inner QLineEdit. Any field that is not a combo must
    // be a QLineEdit for this cast to yield a widget.
    const int maxLength = qobject_cast<QComboBox *>(field) ? qobject_cast<QComboBox *>(field)->lineEdit()->maxLength()
                                                           : qobject_cast<QLineEdit *>(field)->maxLength();
    QCOMPARE(maxLength, r.maxLength);

    // Focus is set directly, and the check after it shows that the field actually accepted it
    // before Return is tested.
    field->setFocus();
    QCOMPARE(QApplication::focusWidget(), field);
    // Return on this field must move focus to the row's next field, proving one link of the Enter
    // chain.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.widget(r.next));
    // Enter only moves on: it adds nothing to the field it leaves.
    QCOMPARE(f.text(r.name), QString());
    // The keypad Enter key must also move focus away. Only the departure is checked here, because
    // the next row of the table checks where that link leads.
    QTest::keyClick(f.widget(r.next), Qt::Key_Enter);
    QVERIFY(QApplication::focusWidget() != f.widget(r.next));
}

void TestCatalogWindow::typingStopsAtCapacity_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("capacity");
    // Each capacity equals the field's maxLength in kFields; the row names say which keystroke is
    // the first one refused.
    QTest::newRow("description, 121st character") << "txtDescrizione" << 120;
    QTest::newRow("face value, 31st character") << "txtValore" << 30;
    QTest::newRow("year") << "txtAnno" << 20;
    QTest::newRow("pick list") << "txtCatalogo" << 50;
    QTest::newRow("notes") << "txtNote" << 250;
}

void TestCatalogWindow::typingStopsAtCapacity()
{
    QFETCH(QString, field);
    QFETCH(int, capacity);
    EditorFixture f;
    // Object names are plain ASCII, so toLatin1 gives the byte string that the fixture's lookup
    // takes.
    QWidget *w = f.widget(field.toLatin1().constData());
    w->setFocus();
    QString typed;
    // Builds capacity + 1 characters cycling through a to z, e.g. 121 for txtDescrizione. The last
    // one must be refused, leaving exactly the first capacity characters.
    for (int i = 0; i <= capacity; ++i)
        typed += QChar(u'a' + i % 26);
    QTest::keyClicks(w, typed);
    QCOMPARE(f.text(field.toLatin1().constData()), typed.left(capacity));
}

void TestCatalogWindow::pickLists_data()
{
    // Each row gives a combo and its whole item list; pickLists() compares both count and order.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("items");
    QTest::newRow("txtTipologia") << "txtTipologia"
                                  << QStringList { "Francobollo ordinario", "Francobollo commemorativo",
                                                   "Francobollo propagandistico" };
    QTest::newRow("txtCarta") << "txtCarta"
                              << QStringList { "Bianca",       "Fluorescente", "Brillante", "Azzurrata", "Grigiastra",
                                               "Colorata",     "Gessata",      "Lucida",    "Patinata",  "Goffrata",
                                               "Fosforizzata", "Porosa",       "Riso",      "Oleosa",    "Vergata",
                                               "Ricongiunta",  "Fili di seta" };
    QTest::newRow("txtDentellatura") << "txtDentellatura" << QStringList { "A blocco", "A pettine", "Lineare" };
    QTest::newRow("txtCatalogo") << "txtCatalogo"
                                 << QStringList { "BOL (Bolaffi)",         "CEI (Catalogo Enciclopedico Italiano)",
                                                  "CER (Ceres)",           "DAL (Dallay)",
                                                  "GIB (Stanley Gibbons)", "HEL (Hellas)",
                                                  "MIC (Michel)",          "SAS (Sassone)",
                                                  "SCO (Scott)",           "UNI (Unificato)",
                                                  "VAC (Vaccari)",         "YVE (Yvert et Tellier)",
                                                  "ZUM (Zumstein)" };
    QTest::newRow("txtConservazione") << "txtConservazione"
                                      << QStringList { "Annullato primo giorno emissione",
                                                       "Annullato con linguella",
                                                       "Annullato senza linguella",
                                                       "Nuovo con gomma originale integra",
                                                       "Nuovo con gomma non originale",
                                                       "Nuovo senza gomma",
                                                       "Nuovo con linguella",
                                                       "Nuovo senza linguella",
                                                       "Nuovo con traccia di linguella",
                                                       "Nuovo senza traccia di linguella",
                                                       "Nuovo con leggera traccia di linguella",
                                                       "Nuovo con impercettibile traccia di linguella" };
}

void TestCatalogWindow::pickLists()
{
    QFETCH(QString, field);
    QFETCH(QStringList, items);
    EditorFixture f;
    auto *combo = f.find<QComboBox>(field.toLatin1().constData());
    QVERIFY(combo);
    QVERIFY(combo->isEditable());
    // No item is preselected (index -1, empty text), so a new card starts with these fields blank.
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(combo->currentText(), QString());
    // Items are gathered one by one so the whole list can be compared in a single QCOMPARE that
    // prints both lists on failure.
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i)
        shown << combo->itemText(i);
    QCOMPARE(shown, items);

    // Typed text stays as typed, even when it begins like an item.
    combo->setFocus();
    // Types the first three letters of the last item in lower case, e.g. "fil" for txtCarta's last
    // item. The comparison after it shows no completion or case change took place.
    QTest::keyClicks(combo, items.last().left(3).toLower());
    QCOMPARE(combo->currentText(), items.last().left(3).toLower());
    // Return must neither replace the typed text nor insert it as a new item, so the count stays
    // at items.size().
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->currentText(), items.last().left(3).toLower());
    QCOMPARE(combo->count(), items.size());

    // Choosing an item puts its whole text in the field; Enter then moves on
    // without adding the text to the list.
    combo->setFocus();
    // Selects the last item in code, without opening the popup, to check what Return does after a
    // real choice.
    combo->setCurrentIndex(items.size() - 1);
    QCOMPARE(combo->currentText(), items.last());
    // After a chosen item, Return must leave both the text and the item count unchanged, so no
    // duplicate of the item is added.
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(combo->count(), items.size());
    QCOMPARE(combo->currentText(), items.last());
}

void TestCatalogWindow::pickListForgetsItemOnEntering()
{
    // Shows that gaining focus clears the selected index but keeps the text, for both tab and
    // mouse focus.
    EditorFixture f;
    auto *carta = f.find<QComboBox>("txtCarta");
    // Index 3 of txtCarta is the fourth item, checked by its text on the next line.
    carta->setCurrentIndex(3);
    QCOMPARE(carta->currentText(), QStringLiteral("Azzurrata"));
    // Moving focus away keeps the index, so the reset below happens only when the combo gains
    // focus.
    f.widget("txtNote")->setFocus();
    QCOMPARE(carta->currentIndex(), 3);

    carta->setFocus(Qt::TabFocusReason);
    // The index drops to -1 while the text stays, so later editing is treated as free text rather
    // than as item 3.
    QCOMPARE(carta->currentIndex(), -1);
    QCOMPARE(carta->currentText(), QStringLiteral("Azzurrata"));

    // Typed text that matches no item stays too.
    f.widget("txtNote")->setFocus();
    // Free text is set while the combo lacks focus, then focus comes by mouse, covering the second
    // focus reason.
    carta->setEditText(QStringLiteral("Carta a mano"));
    carta->setFocus(Qt::MouseFocusReason);
    QCOMPARE(carta->currentIndex(), -1);
    QCOMPARE(carta->currentText(), QStringLiteral("Carta a mano"));
}

void TestCatalogWindow::pictureButtons_data()
{
    // One int column indexes kButtons, and each row is named after its button.
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(kButtons)); ++i)
        QTest::newRow(kButtons[i].name) << i;
}

void TestCatalogWindow::pictureButtons()
{
    QFETCH(int, row);
    const ButtonRow &r = kButtons[row];
    EditorFixture f;
    auto *button = f.find<QAbstractButton>(r.name);
    QVERIFY(button);
    QCOMPARE(button->geometry(), r.place);
    // In a fresh fixture every listed button is shown and clickable, with an icon and a hand
    // cursor.
    QVERIFY(button->isVisible());
    QVERIFY(button->isEnabled());
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
    const QString hint = QString::fromUtf8(r.hint);
    QCOMPARE(button->statusTip(), hint);
    // The accessible name is the hint without its last character, the full stop that every
    // kButtons hint ends with.
    QCOMPARE(accessibleName(button), hint.chopped(1));

    // Hovering the centre must copy the same hint into the hint strip panInfo.
    QTest::mouseMove(button, button->rect().center());
    QCOMPARE(f.label("panInfo"), hint);
}

void TestCatalogWindow::listButtonsOpenTheirWindows_data()
{
    // callerTag is the text expected in the opened window's lblMemory label; an empty tag means
    // that row's label is not checked.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("callerTag");
    QTest::newRow("search") << "cmdTrova"
                            << "TfrmTrovaEuro_01"
                            << "euro_01";
    QTest::newRow("want list") << "cmdMancolista"
                               << "TfrmMancolista_Euro_01"
                               << "";
    QTest::newRow("export") << "cmdEsporta"
                            << "TfrmExpEuro_01"
                            << "";
    QTest::newRow("slide show") << "cmdSlideshow"
                                << "TfrmSlideshow_Euro_01"
                                << "";
    QTest::newRow("print") << "cmdStampa"
                           << "TfrmStampaEuro_01"
                           << "";
    QTest::newRow("preview") << "cmdAnteprima"
                             << "TfrmAnteprimaEuro_01"
                             << "";
    QTest::newRow("attachments") << "cmdFile"
                                 << "TfrmAllegaCartella"
                                 << "euro_01";
    QTest::newRow("webcam") << "btnWebcam"
                            << "TfrmWebCam"
                            << "euro_01";
    QTest::newRow("zoom") << "btnZoomFoto"
                          << "TfrmZoom"
                          << "";
}

// Each click opens a fresh modal window owned by the catalog window, which
// is gone once it closes.
void TestCatalogWindow::listButtonsOpenTheirWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(QString, callerTag);
    EditorFixture f;
    QString seen;
    QString tag;
    QWidget *parent = nullptr;
    // A zero-delay timer runs on the next event-loop pass, after the click has opened the modal
    // window. It records the window's object name, parent and tag, then closes it. If no modal
    // widget is active when it fires, nothing is recorded and the name check below fails.
    QTimer::singleShot(0, [&]() {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = modal->objectName();
        parent = modal->parentWidget();
        if (auto *memory = modal->findChild<QLabel *>(QStringLiteral("lblMemory")))
            tag = memory->text();
        modal->close();
    });
    // seen is compared right after the click, so the timer must have fired, and closed the modal
    // window, by the time the click returns.
    f.click(qPrintable(button));
    QCOMPARE(seen, window);
    // The modal window's parent must be the catalog window itself.
    QCOMPARE(parent, static_cast<QWidget *>(&f.window));
    if (!callerTag.isEmpty())
        QCOMPARE(tag, callerTag);
    // No child with the window's object name remains, so the opened window is destroyed once
    // closed rather than kept hidden.
    QVERIFY(!f.window.findChild<QWidget *>(window));
}

// A double click on a card of the overview (over the export window) closes
// both windows and shows the card here.
void TestCatalogWindow::cardChosenInTheOverviewShowsHere()
{
    EditorFixture f;
    // Three cards, so the chosen second card differs from both the first and the last.
    f.writeCatalog({ sampleCard("uno"), sampleCard("due"), sampleCard("tre") });
    bool overviewOverExport = false;
    // Nested handlers: the outer one acts when the export window is modal and clicks its overview
    // button; that opens the overview modally on top, where the inner handler acts.
    whenModal<TfrmExpEuro_01>([&](TfrmExpEuro_01 *exportWindow) {
        whenModal<OverviewWindow>([&](OverviewWindow *overview) {
            // The overview must be parented to the export window, not to the catalog window.
            overviewOverExport = overview->parentWidget() == exportWindow;
            overview->findChild<QTabWidget *>(QStringLiteral("tabPagine"))->setCurrentIndex(4);
            QTableView *cards = overview->findChild<QTableView *>(QStringLiteral("grdSchede"));
            // The view's own signal: a double click closing its window under
            // the offscreen platform would leave the mouse button down for
            // the tests after this one (the overview's test clicks for real).
            emit cards->doubleClicked(cards->model()->index(1, 5));
        });
        QTest::mouseClick(exportWindow->findChild<QAbstractButton *>(QStringLiteral("cmdPanoramica")), Qt::LeftButton);
    });
    f.click("cmdEsporta");
    QVERIFY(overviewOverExport);
    // Polled, because the two windows close through the event loop after the signal rather than at
    // once.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Model row 1 is the second card, shown as position 2, and its description must be the one now
    // in the field.
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
    QCOMPARE(f.text("txtDescrizione"), sampleCard("due").text(TSchedaFrancobollo::Descrizione));
    // The whole flow raises no message for the user.
    QCOMPARE(f.messages.texts(), QStringList());
}

// The help button hands the topic over to the flow, once; the card on
// screen, typing and all, stays as it was.
void TestCatalogWindow::helpAsksForTheTopicAndLeavesTheCard()
{
    EditorFixture f;
    // Two cards and a jump to the last one, so a card is on screen, with a hand-typed note on top
    // of it.
    f.writeCatalog({ sampleCard("uno"), sampleCard("due") });
    f.click("cmdUltimo");
    f.setText("txtNote", QStringLiteral("scritto a mano"));
    // Snapshots of the catalog bytes and the shown picture, taken to prove the help click writes
    // nothing and reloads nothing.
    const QByteArray before = f.catalogBytes();
    const QImage picture = f.shownPicture();
    // Earlier messages are dropped so the check below covers only the help click.
    f.messages.clear();
    QSignalSpy help(&f.window, &TfrmArchivio_Euro_01::helpRequested);

    f.click("cmdGuida");
    // Exactly one helpRequested emission per click.
    QCOMPARE(help.count(), 1);
    QVERIFY(f.window.isVisible());
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("2"));
    QCOMPARE(f.text("txtNote"), QStringLiteral("scritto a mano"));
    QCOMPARE(f.shownPicture(), picture);
    QCOMPARE(f.catalogBytes(), before);
}

void TestCatalogWindow::hints_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Each row moves the mouse over from, then over to; hint is the panInfo text expected after
    // the second move.
    QTest::addColumn<QString>("hint");

    const QString salva = QStringLiteral("Salva la scheda in archivio.");
    const QString mancolista
        = QStringLiteral("Spunta questa casella per includere il francobollo corrente nella mancolista.");
    // Fields, pick lists and captions keep the last hint, while background panels, frames, the
    // photo and the title strip empty it.
    QTest::newRow("button, then a field keeps the hint") << "cmdSalva"
                                                         << "txtDescrizione" << salva;
    QTest::newRow("button, then a pick list keeps it") << "cmdSalva"
                                                       << "txtCatalogo" << salva;
    QTest::newRow("button, then a caption keeps it") << "cmdSalva"
                                                     << "lblCampo025" << salva;
    QTest::newRow("button, then the card panel empties it") << "cmdSalva"
                                                            << "panInterno"
                                                            << "";
    QTest::newRow("button, then the photo empties it") << "cmdSalva"
                                                       << "imgFoto"
                                                       << "";
    QTest::newRow("button, then the photo frame empties it") << "cmdSalva"
                                                             << "panFoto"
                                                             << "";
    QTest::newRow("button, then a toolbar box empties it") << "cmdSalva"
                                                           << "shpBarra04"
                                                           << "";
    QTest::newRow("button, then the name on the title strip empties it") << "cmdSalva"
                                                                         << "lblNome"
                                                                         << "";
    QTest::newRow("button, then the title band empties it") << "cmdSalva"
                                                            << "panTitolo"
                                                            << "";
    QTest::newRow("button, then the hint strip empties it") << "cmdSalva"
                                                            << "panBarraInfo"
                                                            << "";
    QTest::newRow("button, then the want-list box empties it") << "cmdSalva"
                                                               << "panMancolista"
                                                               << "";
    QTest::newRow("button, then the main frame empties it") << "cmdSalva"
                                                            << "bkgCornice"
                                                            << "";
    // Moving from one button to another replaces the hint with the second button's.
    QTest::newRow("button, then another button") << "cmdPrimo"
                                                 << "cmdSalva" << salva;
    QTest::newRow("want-list box has a hint") << "panInterno"
                                              << "chkMancolista" << mancolista;
    QTest::newRow("photo button has a hint") << "panInterno"
                                             << "btnCaricaFoto"
                                             << "Carica una foto.";
    // Starting from the background leaves the strip empty, and a field adds no hint, so it stays
    // empty.
    QTest::newRow("field after background stays empty") << "panInterno"
                                                        << "txtNote"
                                                        << "";
}

void TestCatalogWindow::hints()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, hint);
    EditorFixture f;
    QWidget *first = f.widget(from.toLatin1().constData());
    QWidget *second = f.widget(to.toLatin1().constData());
    QVERIFY(first && second);
    // A point of each control that no other control covers.
    const auto freeSpot = [&](QWidget *w) {
        for (int y = 1; y < w->height(); y += 3) {
            for (int x = 1; x < w->width(); x += 3) {
                QWidget *under = f.window.childAt(w->mapTo(&f.window, QPoint(x, y)));
                if (under == w || (under && w->isAncestorOf(under)))
                    return QPoint(x, y);
            }
        }
        return QPoint(-1, -1);
    };
    const QPoint p1 = freeSpot(first), p2 = freeSpot(second);
    // A control with no uncovered point cannot be hovered, so the row fails here rather than
    // testing the wrong widget.
    QVERIFY(p1.x() >= 0 && p2.x() >= 0);
    // Both moves use coordinates local to the target widget.
    QTest::mouseMove(first, p1);
    QTest::mouseMove(second, p2);
    QCOMPARE(f.label("panInfo"), hint);
}

void TestCatalogWindow::hiddenControls()
{
    EditorFixture f;
    // Each of these controls must exist yet stay hidden. The null check comes first, so a renamed
    // control fails instead of passing as invisible.
    for (const char *name : { "lblFile", "lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03",
                              "imgBianco", "btnFocus" }) {
        QWidget *w = f.widget(name);
        QVERIFY2(w, name);
        QVERIFY2(!w->isVisible(), name);
    }
    // The blank picture is 308 by 308, the same size as the photo area imgFoto, and a fresh window
    // shows it.
    QCOMPARE(f.blankPicture().size(), QSize(308, 308));
    QCOMPARE(f.shownPicture(), f.blankPicture());
    QCOMPARE(f.widget("imgFoto")->geometry(), QRect(38, 102, 308, 308));
    QCOMPARE(f.widget("lblPosizione")->geometry(), QRect(536, 34, 94, 24));
    QCOMPARE(f.widget("chkMancolista")->geometry(), QRect(784, 587, 177, 25));
    QCOMPARE(f.find<QCheckBox>("chkMancolista")->text(), QStringLiteral("Includi in Mancolista"));
    QCOMPARE(accessibleName(f.widget("chkMancolista")), QStringLiteral("Includi in Mancolista"));
}

void TestCatalogWindow::clearCard()
{
    EditorFixture f;
    // Fills what cmdNuovo must clear: a loaded card with the want-list flag at position 7, a
    // photo, a combo choice, a hint and focus on txtNote.
    TSchedaFrancobollo card = sampleCard("pieno");
    card.setMancolista(true);
    f.window.loadRecord(card, 7);
    f.window.setPhoto(testPicture(50, 40, qRgb(1, 2, 3)));
    f.find<QComboBox>("txtCarta")->setCurrentIndex(2);
    // Hovering cmdSalva sets the hint that must survive the clear.
    QTest::mouseMove(f.widget("cmdSalva"), QPoint(5, 5));
    f.widget("txtNote")->setFocus();

    f.click("cmdNuovo");
    // Every field in kFields, combos included, must be empty after the clear.
    for (const FieldRow &r : kFields)
        QVERIFY2(f.text(r.name).isEmpty(), r.name);
    QVERIFY(!f.find<QCheckBox>("chkMancolista")->isChecked());
    for (const char *name :
         { "lblFile01", "lblFile02", "lblFile03", "lblDesc01", "lblDesc02", "lblDesc03", "lblPosizione" })
        QVERIFY2(f.label(name).isEmpty(), name);
    QCOMPARE(f.shownPicture(), f.blankPicture());
    // Focus returns to the first field of the Enter chain.
    QCOMPARE(QApplication::focusWidget(), f.widget("txtDescrizione"));
    // The catalog and the hint stay.
    QCOMPARE(f.label("lblFile"), f.catalogPath);
    QCOMPARE(f.label("lblNome"), QStringLiteral("Italia"));
    QCOMPARE(f.label("panInfo"), QStringLiteral("Salva la scheda in archivio."));
    QCOMPARE(f.messages.texts(), QStringList());
}

void TestCatalogWindow::showingAgainStartsFromEmptyCard()
{
    EditorFixture f;
    f.writeCatalog({ sampleCard("uno") });
    f.click("cmdPrimo");
    QCOMPARE(f.label("lblPosizione"), QStringLiteral("1"));
    // After hiding, the window is reopened on another catalog. Showing it must start from an empty
    // card and must not keep the first catalog's record.
    f.window.hide();

    f.window.setCatalog(f.folder.file("Francia.fil"), QStringLiteral("Francia"));
    f.window.show();
    // Position and description are empty although the first catalog had a card on screen.
    QCOMPARE(f.label("lblPosizione"), QString());
    QCOMPARE(f.text("txtDescrizione"), QString());
    QCOMPARE(f.label("lblNome"), QStringLiteral("Francia"));
    QCOMPARE(f.window.catalogFile(), f.folder.file("Francia.fil"));
}

void TestCatalogWindow::closingReturnsToLauncher()
{
    // Uses the real window set instead of the fixture, because the check is on the launcher window
    // that FlowWindows holds.
    TempProgramFolder folder;
    FlowWindows windows;
    TfrmArchivio_Euro_01 *archivio = windows.archivio();
    archivio->setCatalog(folder.file("Italia.fil"), QStringLiteral("Italia"));
    archivio->show();
    // Waits until the window is exposed, so the click reaches a mapped window.
    QVERIFY(QTest::qWaitForWindowExposed(archivio));
    QTest::mouseClick(archivio->findChild<QAbstractButton *>("cmdEsci"), Qt::LeftButton);
    QVERIFY(!archivio->isVisible());
    // Closing hides the catalog window and shows the launcher again.
    QVERIFY(windows.avvio()->isVisible());
}

void TestCatalogWindow::focusSinkEmptiesDescription()
{
    EditorFixture f;
    f.setText("txtDescrizione", QStringLiteral("Siracusana"));
    // btnFocus is hidden, so it is clicked in code; the click must empty the description.
    f.find<QAbstractButton>("btnFocus")->click();
    QCOMPARE(f.text("txtDescrizione"), QString());
}

void TestCatalogWindow::pastedLineBreaksBecomeBlanks_data()
{
    QTest::addColumn<QString>("field");
    // One plain line edit and one editable combo, whose inner line edit takes the paste.
    QTest::newRow("edit") << "txtNote";
    QTest::newRow("combo edit") << "txtCarta";
}

// A note of two lines pasted into a one-line field: the line break becomes
// a blank as it goes in, so no card carries one into the file or the export.
void TestCatalogWindow::pastedLineBreaksBecomeBlanks()
{
    QFETCH(QString, field);
    EditorFixture f;
    QWidget *control = f.widget(field.toLatin1().constData());
    // txtNote yields a line edit directly; for txtCarta the cast fails and the combo's inner line
    // edit is used.
    QLineEdit *edit = qobject_cast<QLineEdit *>(control);
    if (!edit)
        edit = qobject_cast<QComboBox *>(control)->lineEdit();
    edit->setFocus();
    // The clipboard text has a CR LF pair, a tab and a trailing LF. CR and LF each become one
    // blank, and so does the tab, giving "riga uno  riga due fine " with two blanks between the
    // lines and one at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("riga uno\r\nriga due\tfine\n"));
    // Ctrl+V goes through the line edit's own key handling, the same path a user's paste takes.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.text(field.toLatin1().constData()), QStringLiteral("riga uno  riga due fine "));
}

VELBANO_TEST_MAIN(TestCatalogWindow)
#include "tst_catalogwindow.moc"
