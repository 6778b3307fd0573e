// The search and want-list windows as a user drives them: criteria, the
// list and its count, find in list, opening a card, empty and failing
// catalogs.

#include "editor/TfrmArchivio_Euro_01.h"
#include "search/ResultLine.h"
#include "search/ResultLineModel.h"
#include "search/TfrmTrovaEuro_01.h"
#include "storage/CardPhoto.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileAccess.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <memory>

using F = TSchedaFrancobollo;
using Criteria = QList<QPair<QString, QString>>; // control name, text typed

namespace {

// The whole text is compared against what the recorder caught, so the window's wording, including
// the "\n\r\n\r" between the two sentences, must match it exactly.
const QString kAccessFailure
    = QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                     "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
// Expected whenever "Trova" is pressed while the list holds no line, whether the list came from a
// search or from the want list.
const QString kEmptyList = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// Every card gets the year 1961, so Anno never tells cards apart. The note defaults to empty, and
// only cards 4, 7 and 8 set one.
F makeCard(const QString &descrizione, const QString &valore, const QString &nazione, bool wanted,
           const QString &note = QString())
{
    F card;
    card.setText(F::Descrizione, descrizione);
    card.setText(F::Valore, valore);
    card.setText(F::Nazione, nazione);
    card.setText(F::Anno, QStringLiteral("1961"));
    card.setText(F::Note, note);
    card.setMancolista(wanted);
    return card;
}

// Positions 1 to 8. Cards 7 and 8 give the same result line as card 4 and
// differ only in their notes.
const QList<F> &standardCards()
{
    // Built once on first call, so the reference stays valid for the whole run. A card's position
    // is its index plus one, which search() undoes with [p - 1]. Cards 2 and 4 to 8 are wanted,
    // which gives the six want-list lines.
    static const QList<F> cards = {
        makeCard("Regno - Floreale", "10 c.", "Regno d'Italia", false),
        makeCard("Repubblica - Siracusana", "100 lire", "Repubblica Italiana", true),
        makeCard("Posta aerea", "50c", "ITALIA", false),
        makeCard("Roma capitale", "20 lire", "Italia", true, "prima copia"),
        makeCard("Caffè", "1 €", "Francia", true),
        makeCard("CAFFÈ", "", "Francia", true),
        makeCard("Roma capitale", "20 lire", "Italia", true, "seconda copia"),
        makeCard("Roma capitale", "20 lire", "Italia", true, "terza copia"),
    };
    return cards;
}

// Looks through all descendants by object name. When none matches, it warns with the name and
// returns null, so the failing control is named in the log.
template <typename T = QWidget> T *child(QWidget *window, const char *name)
{
    T *found = window->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no control %s", name);
    return found;
}

QListView *listOf(QWidget *window)
{
    return child<QListView>(window, "lstRecords");
}

// Reads PositionRole from column 0 of each row, so the result is the catalog position behind each
// line, in list order.
QList<qint64> listedPositions(QWidget *window)
{
    QList<qint64> out;
    const QAbstractItemModel *model = listOf(window)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data(ResultLineModel::PositionRole).toLongLong());
    return out;
}

// Reads the display text of each row, to compare against ResultLine::text of the same cards.
QStringList listedTexts(QWidget *window)
{
    QStringList out;
    const QAbstractItemModel *model = listOf(window)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        out.append(model->index(row, 0).data().toString());
    return out;
}

// Returns the row of the first selected index, or -1 when nothing is selected. Tests compare with
// -1 to mean "no line selected".
int selectedRow(QWidget *window)
{
    const QModelIndexList rows = listOf(window)->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void typeInto(QWidget *window, const char *edit, const QString &text)
{
    // Clearing first makes the typed text replace whatever an earlier step left in the edit.
    auto *line = child<QLineEdit>(window, edit);
    line->clear();
    typeText(line, text);
}

void runSearch(TfrmTrovaEuro_01 &window, const Criteria &criteria)
{
    // Criteria are typed in the given order. Each name goes through Latin-1 because child() takes
    // a const char* name.
    for (const auto &[edit, text] : criteria)
        typeInto(&window, edit.toLatin1().constData(), text);
    // A mouse click, not a key: waitText shows the wait label appears only for the mouse.
    QTest::mouseClick(child<QPushButton>(&window, "btnCerca"), Qt::LeftButton);
}

void doubleClickRow(QWidget *window, int row)
{
    QListView *view = listOf(window);
    // A negative row aims 5 pixels inside the viewport's bottom-left corner, below the lines of
    // these short lists, so the double-click lands on no line. Otherwise it hits the centre of
    // that row's rectangle.
    const QPoint at
        = row < 0 ? QPoint(5, view->viewport()->height() - 5) : view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A program folder with a catalog "Prova" and the catalog window that has
// it open, as the open-catalog window leaves it.
struct Catalog
{
    // Members are built in declaration order and destroyed in reverse, so the program folder
    // exists before the window and outlives it.
    TempProgramFolder folder;
    MessageRecorder messages;
    TfrmArchivio_Euro_01 window;
    QString path;

    explicit Catalog(const QList<F> &cards = standardCards())
    {
        // The catalog is always "Prova.fil" in the temporary folder, the name failingCatalog and
        // waitText replace with a folder.
        path = folder.file("Prova.fil");
        // An empty list writes a catalog with no cards, which emptyOrMissingCatalog expects to
        // have size 0.
        writeCards(path, cards);
        window.setCatalog(path, QStringLiteral("Prova"));
    }
};

std::unique_ptr<TfrmTrovaEuro_01> searchWindow(Catalog &catalog, const QString &tag = QStringLiteral("euro_01"))
{
    // The catalog window is the parent, and the search window gets the catalog path directly.
    auto window = std::make_unique<TfrmTrovaEuro_01>(&catalog.window, catalog.path);
    // openCard's row with an empty tag expects nothing to open, so the default "euro_01" is what
    // lets a chosen line reach the catalog window.
    window->setCallerTag(tag);
    // As the catalog window connects the windows it opens.
    QObject::connect(window.get(), &CardListWindow::cardChosen, &catalog.window, &TfrmArchivio_Euro_01::openListedCard);
    // show() rather than exec() keeps the window non-modal, so the test goes on driving it; the
    // catalog window's own button opens it modally instead.
    window->show();
    return window;
}

std::unique_ptr<TfrmMancolista_Euro_01> wantListWindow(Catalog &catalog)
{
    // No caller tag is set here, yet want-list lines still open cards in openCard.
    auto window = std::make_unique<TfrmMancolista_Euro_01>(&catalog.window, catalog.path);
    QObject::connect(window.get(), &CardListWindow::cardChosen, &catalog.window, &TfrmArchivio_Euro_01::openListedCard);
    // The list is already filled once this returns; wantList() reads it right after.
    window->show();
    return window;
}

// A window with its list filled: the want list, or the search window after
// a search with the given criteria.
std::unique_ptr<QDialog> listWindow(Catalog &catalog, bool wantList, const Criteria &criteria = {},
                                    const QString &tag = QStringLiteral("euro_01"))
{
    // Criteria and tag apply only to the search window; the want list always lists every wanted
    // card.
    if (wantList)
        return wantListWindow(catalog);
    auto search = searchWindow(catalog, tag);
    runSearch(*search, criteria);
    return search;
}

} // namespace

// QTest runs each slot once for every row its _data slot adds, fetching the columns with QFETCH.
class TestSearchWindows : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void wantList();
    void emptyOrMissingCatalog_data();
    void emptyOrMissingCatalog();
    void failingCatalog();
    void writeProtectedCatalog();
    void catalogShortenedWhileListed_data();
    void catalogShortenedWhileListed();
    void waitText_data();
    void waitText();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void findInList_data();
    void findInList();
    void lastFindTextPerWindowKind();
    void findOnEmptyList_data();
    void findOnEmptyList();
    void openCard_data();
    void openCard();
    void openFromTagsAndDestroys();

    // These read the card back from the catalog window's field controls.
    void openedCardFields_data();
    void openedCardFields();
};

// Positions are in the order the list must show them. The threshold is the text lblConta must show
// after the search.
void TestSearchWindows::search_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QList<qint64>>("positions"); // in list order
    QTest::addColumn<QString>("threshold");

    using C = Criteria;
    // With no criteria all eight cards appear, ordered CAFFÈ, Caffè, Posta aerea, Regno,
    // Repubblica, then the three equal Roma lines in position order 4, 7, 8.
    QTest::newRow("no criterion lists every card") << C {} << QList<qint64> { 6, 5, 3, 1, 2, 4, 7, 8 } << "0";
    // "ital" matches ITALIA (3), Regno d'Italia (1), Repubblica Italiana (2) and Italia (4, 7, 8)
    // whatever the case, but not Francia (5, 6).
    QTest::newRow("Nazione ital, any case")
        << C { { "txtNazione", "ital" } } << QList<qint64> { 3, 1, 2, 4, 7, 8 } << "1";
    // Capital È finds only card 6 "CAFFÈ", not card 5 "Caffè", so case folding does not reach È.
    QTest::newRow("È does not find è") << C { { "txtDescrizione", "È" } } << QList<qint64> { 6 } << "1";
    QTest::newRow("two criteria, both needed")
        << C { { "txtDescrizione", "regno" }, { "txtNazione", "ital" } } << QList<qint64> { 1 } << "2";
    QTest::newRow("a criterion of spaces matches without counting")
        << C { { "txtDescrizione", "Roma" }, { "txtValore", " " } } << QList<qint64> { 5, 1, 2, 4, 7, 8 } << "1";
    QTest::newRow("a trailing space must be found")
        << C { { "txtDescrizione", "roma " } } << QList<qint64> { 4, 7, 8 } << "1";
}

void TestSearchWindows::search()
{
    QFETCH(Criteria, criteria);
    QFETCH(QList<qint64>, positions);
    QFETCH(QString, threshold);

    Catalog catalog;
    auto window = searchWindow(catalog);
    // Before any search the start panel shows and the result panel is hidden; the two swap once
    // the search succeeds.
    QVERIFY(child(window.get(), "panAvvio")->isVisible());
    QVERIFY(!child(window.get(), "panContainer")->isVisible());
    runSearch(*window, criteria);

    QVERIFY(catalog.messages.shown().isEmpty());
    QCOMPARE(child<QLabel>(window.get(), "lblConta")->text(), threshold);
    QCOMPARE(listedPositions(window.get()), positions);
    QStringList lines;
    // Expected lines come from ResultLine::text of the same cards, so the test checks which lines
    // appear rather than their format.
    for (qint64 p : positions)
        lines.append(ResultLine::text(standardCards()[int(p) - 1]));
    QCOMPARE(listedTexts(window.get()), lines);
    // The count is the number of positions, e.g. "contiene 8 schede." for the row with no
    // criterion.
    QCOMPARE(child<QLabel>(window.get(), "lblTrovate")->text(),
             QString("Il presente riepilogo contiene %1 schede.").arg(positions.size()));
    QVERIFY(child(window.get(), "panContainer")->isVisible());
    QVERIFY(!child(window.get(), "panAvvio")->isVisible());
    QCOMPARE(selectedRow(window.get()), -1);
    QCOMPARE(child<QLineEdit>(window.get(), "txtTrova")->text(), QString());
}

void TestSearchWindows::wantList()
{
    Catalog catalog;
    auto window = wantListWindow(catalog);
    // Exactly the wanted cards, in the same text order the search uses: CAFFÈ, Caffè, Repubblica,
    // then Roma 4, 7, 8.
    QCOMPARE(listedPositions(window.get()), (QList<qint64> { 6, 5, 2, 4, 7, 8 }));
    QCOMPARE(selectedRow(window.get()), -1);
    QVERIFY(catalog.messages.shown().isEmpty());
    // Long lines scroll sideways, in a monospaced font.
    QListView *view = listOf(window.get());
    QVERIFY(view->uniformItemSizes());
    // Every line has the same 1600-pixel width hint, wider than the view, which is what makes long
    // lines scroll sideways.
    QCOMPARE(view->sizeHintForIndex(view->model()->index(0, 0)).width(), 1600);
    QVERIFY(QFontInfo(view->font()).fixedPitch());
}

void TestSearchWindows::emptyOrMissingCatalog_data()
{
    QTest::addColumn<bool>("missing");
    QTest::newRow("empty catalog") << false;
    QTest::newRow("missing catalog") << true;
}

void TestSearchWindows::emptyOrMissingCatalog()
{
    QFETCH(bool, missing);

    // An empty card list writes a zero-card catalog; the missing case then deletes it.
    Catalog catalog(QList<F> {});
    if (missing)
        QVERIFY(QFile::remove(catalog.path));
    auto search = searchWindow(catalog);
    runSearch(*search, {});
    QVERIFY(catalog.messages.shown().isEmpty());
    QCOMPARE(listedPositions(search.get()), QList<qint64>());
    QCOMPARE(child<QLabel>(search.get(), "lblTrovate")->text(), QString("Il presente riepilogo contiene 0 schede."));
    // After the search the catalog file exists with size 0 even when it was missing, and no
    // message is shown.
    QVERIFY(QFileInfo(catalog.path).isFile());
    QCOMPARE(QFileInfo(catalog.path).size(), qint64(0));

    if (missing)
        QVERIFY(QFile::remove(catalog.path));
    auto wanted = wantListWindow(catalog);
    QCOMPARE(listedPositions(wanted.get()), QList<qint64>());
    QVERIFY(catalog.messages.shown().isEmpty());
    QVERIFY(QFileInfo(catalog.path).isFile());
}

// A catalog "file" that is a folder cannot be opened.
void TestSearchWindows::failingCatalog()
{
    Catalog catalog(QList<F> {});
    QVERIFY(QFile::remove(catalog.path));
    // A folder with the catalog's name makes opening the catalog fail.
    QVERIFY(QDir(catalog.folder.path()).mkdir("Prova.fil"));

    auto search = searchWindow(catalog);
    runSearch(*search, { { "txtDescrizione", "roma" } });
    QCOMPARE(catalog.messages.texts(), QStringList { kAccessFailure });
    QCOMPARE(catalog.messages.shown().first().kind, MessageBox::Plain);
    // After the failure the panels stay as before the search, and the typed criterion is kept for
    // the next try.
    QVERIFY(child(search.get(), "panAvvio")->isVisible());
    QVERIFY(!child(search.get(), "panContainer")->isVisible());
    QCOMPARE(child<QLineEdit>(search.get(), "txtDescrizione")->text(), QString("roma"));

    // Once the catalog can be read, the next "Cerca" lists its cards.
    QVERIFY(QDir(catalog.folder.path()).rmdir("Prova.fil"));
    QVERIFY(writeCards(catalog.path, standardCards()));
    // Clicking "Cerca" again without retyping reuses "roma" still in the edit, giving positions 4,
    // 7 and 8. The message count stays at 1.
    QTest::mouseClick(child<QPushButton>(search.get(), "btnCerca"), Qt::LeftButton);
    QCOMPARE(listedPositions(search.get()), (QList<qint64> { 4, 7, 8 }));
    QCOMPARE(catalog.messages.shown().size(), 1);

    // The want list says nothing and stays usable.
    QVERIFY(QFile::remove(catalog.path));
    QVERIFY(QDir(catalog.folder.path()).mkdir("Prova.fil"));
    // Cleared so the check below sees only what the want list shows.
    catalog.messages.clear();
    auto wanted = wantListWindow(catalog);
    QVERIFY(catalog.messages.shown().isEmpty());
    QCOMPARE(listedPositions(wanted.get()), QList<qint64>());
    // With the failing catalog the want list is empty, so "Trova" gives the empty-list message
    // rather than the access one.
    QTest::mouseClick(child<QPushButton>(wanted.get(), "btnTrova"), Qt::LeftButton);
    QCOMPARE(catalog.messages.texts(), QStringList { kEmptyList });
}

// The lists open the catalog for reading and writing, as every window does:
// without write permission the search says so, the want list stays empty
// without a word, and a listed card no longer opens.
void TestSearchWindows::writeProtectedCatalog()
{
    Catalog catalog;
    auto listed = searchWindow(catalog);
    // This window is filled while the catalog is still writable; its lines are used after
    // protection.
    runSearch(*listed, { { "txtDescrizione", "roma" } });
    QCOMPARE(listedPositions(listed.get()), (QList<qint64> { 4, 7, 8 }));
    // The steps below need a catalog that can no longer be opened for writing; this macro decides
    // whether they run.
    VELBANO_SKIP_UNLESS_PROTECTED(catalog.path);

    // Double-clicking a listed line still closes the window, but the catalog window shows no
    // position because the card could not be opened.
    doubleClickRow(listed.get(), 0);
    QVERIFY(!listed->isVisible());
    QCOMPARE(catalog.window.position(), QString());

    auto search = searchWindow(catalog);
    runSearch(*search, { { "txtDescrizione", "roma" } });
    QCOMPARE(catalog.messages.texts(), QStringList { kAccessFailure });
    QCOMPARE(catalog.messages.shown().first().kind, MessageBox::Plain);
    QVERIFY(!child(search.get(), "panContainer")->isVisible());

    catalog.messages.clear();
    auto wanted = wantListWindow(catalog);
    QVERIFY(catalog.messages.shown().isEmpty());
    QCOMPARE(listedPositions(wanted.get()), QList<qint64>());
}

// Another program replaced the catalog by a shorter one while the list was
// on screen: a line past the new end opens nothing, and the window closes.
void TestSearchWindows::catalogShortenedWhileListed_data()
{
    QTest::addColumn<bool>("wantList");
    QTest::newRow("search") << false;
    QTest::newRow("want list") << true;
}

void TestSearchWindows::catalogShortenedWhileListed()
{
    QFETCH(bool, wantList);
    Catalog catalog;
    auto window = listWindow(catalog, wantList, { { "txtDescrizione", "roma" } });
    QCOMPARE(listedPositions(window.get()).last(), 8);
    // Cards 1 to 5 only, so positions 7 and 8 in the list now lie past the end.
    QVERIFY(writeCards(catalog.path, standardCards().mid(0, 5)));
    QByteArray shorter = readBytes(catalog.path);
    // A hundred 'x' bytes after the last whole card make the catalog end in a partial card.
    shorter.append(100, 'x'); // and a torn tail
    QVERIFY(writeBytes(catalog.path, shorter));

    // The last line is position 8 in both kinds of window.
    doubleClickRow(window.get(), int(listedPositions(window.get()).size()) - 1);
    QVERIFY(!window->isVisible());
    QCOMPARE(catalog.window.position(), QString());
    QVERIFY(catalog.messages.shown().isEmpty());
    // The bytes are unchanged, so opening past the end wrote nothing and did not trim the partial
    // tail.
    QCOMPARE(readBytes(catalog.path), shorter);
}

void TestSearchWindows::waitText_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("shown");
    // The mouse row expects the wait label visible after the failure; the Space key row expects it
    // hidden.
    QTest::newRow("Cerca clicked with the mouse") << true << true;
    QTest::newRow("Cerca pressed from the keyboard") << false << false;
}

// The wait text comes with the mouse button only; a failing search leaves
// it where the user sees it.
void TestSearchWindows::waitText()
{
    QFETCH(bool, mouse);
    QFETCH(bool, shown);

    Catalog catalog(QList<F> {});
    // The folder in place of the catalog makes "Cerca" fail, so the label is left as the failure
    // found it.
    QVERIFY(QFile::remove(catalog.path));
    QVERIFY(QDir(catalog.folder.path()).mkdir("Prova.fil"));
    auto window = searchWindow(catalog);
    auto *cerca = child<QPushButton>(window.get(), "btnCerca");
    if (mouse)
        QTest::mouseClick(cerca, Qt::LeftButton);
    else
        QTest::keyClick(cerca, Qt::Key_Space);
    QCOMPARE(catalog.messages.texts(), QStringList { kAccessFailure });
    QCOMPARE(child(window.get(), "lblAttendere")->isVisible(), shown);
    window->reject();
    // After reject() the label is hidden even relative to the window itself, so it does not show
    // again when the dialog is reopened.
    QVERIFY(!child(window.get(), "lblAttendere")->isVisibleTo(window.get()));
}

void TestSearchWindows::enterMovesFocus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // The effCampo frames follow field order. Enter in Note wraps back to Descrizione.
    QTest::addColumn<QString>("highlight"); // shown while `to` has the focus

    QTest::newRow("description to value") << "txtDescrizione"
                                          << "txtValore"
                                          << "effCampo02";
    QTest::newRow("value to state") << "txtValore"
                                    << "txtNazione"
                                    << "effCampo09";
    QTest::newRow("year to kind") << "txtAnno"
                                  << "txtTipologia"
                                  << "effCampo05";
    QTest::newRow("rarity to catalogue") << "txtRarita"
                                         << "txtCatalogo"
                                         << "effCampo03";
    QTest::newRow("notes back to description") << "txtNote"
                                               << "txtDescrizione"
                                               << "effCampo01";
}

void TestSearchWindows::enterMovesFocus()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, highlight);

    Catalog catalog;
    auto window = searchWindow(catalog);
    // The window must really be active, or focusWidget() would not report focus moves.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // A newly shown search window puts the focus in Descrizione.
    QCOMPARE(QApplication::focusWidget(), child(window.get(), "txtDescrizione"));

    QWidget *start = child(window.get(), from.toLatin1().constData());
    start->setFocus();
    QTest::keyClick(start, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child(window.get(), to.toLatin1().constData()));
    const QList<QFrame *> frames = window->findChildren<QFrame *>(QRegularExpression("^effCampo"));
    // Ten frames in all; after each Enter only the one for the focused field is visible.
    QCOMPARE(frames.size(), 10);
    for (QFrame *frame : frames)
        QCOMPARE(frame->isVisible(), frame->objectName() == highlight);
    QVERIFY(catalog.messages.shown().isEmpty());

    // Enter in the find edit moves to "Trova" without pressing it.
    runSearch(*window, { { "txtDescrizione", "nessuna carta ha questo" } });
    auto *find = child<QLineEdit>(window.get(), "txtTrova");
    QCOMPARE(QApplication::focusWidget(), find);
    QTest::keyClick(find, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), child(window.get(), "btnTrova"));
    QVERIFY(catalog.messages.shown().isEmpty());
}

void TestSearchWindows::findInList_data()
{
    // Each step types a text, presses "Trova" and gives the row expected selected, e.g. "ital=2".
    QTest::addColumn<QStringList>("steps"); // "text=row selected after Trova"

    // The list: 0 CAFFÈ, 1 Caffè, 2 Posta aerea, 3 Regno, 4 Repubblica,
    // 5 to 7 Roma; Stato holds "ital" on rows 2 to 7.
    QTest::newRow("a new text selects the first line holding it") << QStringList { "ital=2" };
    QTest::newRow("the same text steps on and wraps")
        << QStringList { "ital=2", "ital=3", "ital=4", "ital=5", "ital=6", "ital=7", "ital=2" };
    QTest::newRow("a new text starts again from the top") << QStringList { "ital=2", "ital=3", "caff=0", "caff=1" };
    // A text found nowhere keeps the current selection, here row 3.
    QTest::newRow("a text found nowhere leaves the selection") << QStringList { "ital=2", "ital=3", "zzz=3" };
    // With nothing selected, a text found nowhere still leaves row 0 selected.
    QTest::newRow("found nowhere with nothing selected") << QStringList { "zzz=0" };
    QTest::newRow("capitals find lower case") << QStringList { "REPUBBLICA=4" };
    // Only row 0, CAFFÈ, holds È, so the second press wraps back onto row 0.
    QTest::newRow("È finds only È") << QStringList { "È=0", "È=0" };
    // An empty text leaves the selection at row 2.
    QTest::newRow("an empty text finds nothing") << QStringList { "ital=2", "=2" };
}

void TestSearchWindows::findInList()
{
    QFETCH(QStringList, steps);

    Catalog catalog;
    auto window = searchWindow(catalog);
    runSearch(*window, {});
    for (const QString &step : steps) {
        // section() splits at the first '='. An empty text before '=' gives "", and the part after
        // it is the row.
        const QString text = step.section('=', 0, 0);
        const int row = step.section('=', 1).toInt();
        typeInto(window.get(), "txtTrova", text);
        QTest::mouseClick(child<QPushButton>(window.get(), "btnTrova"), Qt::LeftButton);
        QCOMPARE(selectedRow(window.get()), row);
    }
    QVERIFY(catalog.messages.shown().isEmpty());
}

// Each window kind keeps its own last find text, emptied when a window of
// that kind is shown.
void TestSearchWindows::lastFindTextPerWindowKind()
{
    Catalog catalog;
    const auto findCaff = [](QWidget *window) {
        typeInto(window, "txtTrova", "caff");
        QTest::mouseClick(child<QPushButton>(window, "btnTrova"), Qt::LeftButton);
        return selectedRow(window);
    };

    // This window finds "caff" on row 0, then is closed, leaving "caff" as the search kind's last
    // text.
    auto first = searchWindow(catalog);
    runSearch(*first, {});
    QCOMPARE(findCaff(first.get()), 0);
    first->reject();

    // A new search window starts afresh: "caff" is a new text again.
    auto search = searchWindow(catalog);
    runSearch(*search, {});
    // Showing the second search window emptied that memory, so "caff" counts as new and selects
    // row 0 again.
    QCOMPARE(findCaff(search.get()), 0);

    // Showing a want-list window empties only its own.
    auto wanted = wantListWindow(catalog);
    // The want list starts with CAFFÈ and Caffè too, so its first "caff" is new and selects row 0.
    QCOMPARE(findCaff(wanted.get()), 0);
    // The search kind's last text is still "caff", so the repeat steps from row 0 to row 1; the
    // want list's own "caff" did not reset it.
    QCOMPARE(findCaff(search.get()), 1);
    QCOMPARE(findCaff(wanted.get()), 1);
}

void TestSearchWindows::findOnEmptyList_data()
{
    QTest::addColumn<bool>("wantList");
    QTest::newRow("search window") << false;
    QTest::newRow("want-list window") << true;
}

void TestSearchWindows::findOnEmptyList()
{
    QFETCH(bool, wantList);

    // A single card that is neither wanted nor matching "roma" leaves both kinds of list empty.
    QList<F> cards = { makeCard("Floreale", "10 c.", "Italia", false) };
    Catalog catalog(cards);
    auto window = listWindow(catalog, wantList, { { "txtDescrizione", "roma" } });
    typeInto(window.get(), "txtTrova", "flor");
    QTest::mouseClick(child<QPushButton>(window.get(), "btnTrova"), Qt::LeftButton);
    QCOMPARE(catalog.messages.texts(), QStringList { kEmptyList });
    QCOMPARE(catalog.messages.shown().first().kind, MessageBox::Plain);
}

void TestSearchWindows::openCard_data()
{
    QTest::addColumn<bool>("wantList");
    QTest::addColumn<QString>("tag");
    // Each of the findTimes presses repeats the text and steps to the next matching line; no
    // presses leave nothing selected.
    QTest::addColumn<QString>("find"); // selects the line to double-click; empty: none selected
    QTest::addColumn<int>("findTimes");
    QTest::addColumn<QString>("position");

    // Cards 4, 7 and 8 give the same line; each line opens its own card.
    QTest::newRow("search: first of three equal lines") << false << "euro_01"
                                                        << "roma" << 1 << "4";
    QTest::newRow("search: second of three equal lines") << false << "euro_01"
                                                         << "roma" << 2 << "7";
    QTest::newRow("search: third of three equal lines") << false << "euro_01"
                                                        << "roma" << 3 << "8";
    QTest::newRow("search: a line of its own") << false << "euro_01"
                                               << "posta" << 1 << "3";
    QTest::newRow("search: no line selected") << false << "euro_01"
                                              << "" << 0 << "";
    // Without the caller tag the chosen card does not open, so the position stays empty.
    QTest::newRow("search: without the caller tag") << false << ""
                                                    << "posta" << 1 << "";
    // Want-list lines: Roma is rows 3 to 5, so one press picks position 4 and three pick 8.
    QTest::newRow("want list: first of three equal lines") << true << ""
                                                           << "roma" << 1 << "4";
    QTest::newRow("want list: third of three equal lines") << true << ""
                                                           << "roma" << 3 << "8";
    QTest::newRow("want list: no line selected") << true << ""
                                                 << "" << 0 << "";
}

void TestSearchWindows::openCard()
{
    QFETCH(bool, wantList);
    QFETCH(QString, tag);
    QFETCH(QString, find);
    QFETCH(int, findTimes);
    QFETCH(QString, position);

    Catalog catalog;
    auto window = listWindow(catalog, wantList, {}, tag);
    int row = -1;
    // Each press steps to the next matching line; the last selection is the row opened.
    for (int i = 0; i < findTimes; ++i) {
        typeInto(window.get(), "txtTrova", find);
        QTest::mouseClick(child<QPushButton>(window.get(), "btnTrova"), Qt::LeftButton);
        row = selectedRow(window.get());
    }
    // With no presses nothing may be selected, and the double-click then hits below the lines.
    if (row < 0)
        listOf(window.get())->clearSelection();
    doubleClickRow(window.get(), row);

    QCOMPARE(catalog.window.position(), position);
    // The window closes and its list is emptied whether or not a card opened.
    QVERIFY(!window->isVisible());
    QCOMPARE(listOf(window.get())->model()->rowCount(), 0);
    QVERIFY(catalog.messages.shown().isEmpty());
}

void TestSearchWindows::openFromTagsAndDestroys()
{
    Catalog catalog;
    QString tag;
    bool shownModal = false;
    // The timer fires once the modal dialog's event loop runs, which is how this test sees the
    // modal window the button opened and closes it.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TfrmTrovaEuro_01 *>(QApplication::activeModalWidget());
        if (!window)
            return;
        // The search window must be modal and have the catalog window as its parent.
        shownModal = window->isModal() && window->parentWidget() == &catalog.window;
        // The search window opened from the catalog window must show "euro_01" as its caller tag.
        tag = child<QLabel>(window, "lblMemory")->text();
        window->reject();
    });
    QTest::mouseClick(child<QAbstractButton>(&catalog.window, "cmdTrova"), Qt::LeftButton);
    QVERIFY(shownModal);
    QCOMPARE(tag, QString("euro_01"));
    // After the dialog is rejected, no search window remains among the catalog window's children.
    QVERIFY(catalog.window.findChildren<TfrmTrovaEuro_01 *>().isEmpty());

    bool wantShown = false;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TfrmMancolista_Euro_01 *>(QApplication::activeModalWidget());
        if (!window)
            return;
        // Six lines, one for each wanted card among the standard eight.
        wantShown = listOf(window)->model()->rowCount() == 6;
        window->reject();
    });
    QTest::mouseClick(child<QAbstractButton>(&catalog.window, "cmdMancolista"), Qt::LeftButton);
    QVERIFY(wantShown);
    QVERIFY(catalog.window.findChildren<TfrmMancolista_Euro_01 *>().isEmpty());
}

void TestSearchWindows::openedCardFields_data()
{
    QTest::addColumn<bool>("wantList");
    // "roma" presses pick Roma lines: one press gives card 4, two give 7, three give 8.
    QTest::addColumn<int>("findTimes"); // of "roma": picks one of cards 4, 7 and 8
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("position");

    QTest::newRow("search: first equal line") << false << 1 << "prima copia" << 4;
    QTest::newRow("search: third equal line") << false << 3 << "terza copia" << 8;
    QTest::newRow("want list: second equal line") << true << 2 << "seconda copia" << 7;
}

void TestSearchWindows::openedCardFields()
{
    QFETCH(bool, wantList);
    QFETCH(int, findTimes);
    QFETCH(QString, note);
    QFETCH(int, position);

    Catalog catalog;
    // Each of the three cards has a photo of its own width.
    QVERIFY(QDir().mkpath(catalog.folder.file("Foto_Francobolli")));
    for (int p : { 4, 7, 8 }) {
        QImage photo(p * 10, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        QVERIFY(photo.save(catalog.folder.file(QStringLiteral("Foto_Francobolli/Prova_Foto_%1.jpg").arg(p))));
    }
    auto window = listWindow(catalog, wantList);
    for (int i = 0; i < findTimes; ++i) {
        typeInto(window.get(), "txtTrova", "roma");
        QTest::mouseClick(child<QPushButton>(window.get(), "btnTrova"), Qt::LeftButton);
    }
    // The selected row is the one the last "roma" press reached.
    doubleClickRow(window.get(), selectedRow(window.get()));

    // All three Roma cards share these fields; only the note tells the chosen card apart.
    QCOMPARE(child<QLineEdit>(&catalog.window, "txtDescrizione")->text(), QString("Roma capitale"));
    QCOMPARE(child<QLineEdit>(&catalog.window, "txtValore")->text(), QString("20 lire"));
    QCOMPARE(child<QLineEdit>(&catalog.window, "txtNazione")->text(), QString("Italia"));
    QCOMPARE(child<QLineEdit>(&catalog.window, "txtAnno")->text(), QString("1961"));
    QCOMPARE(child<QLineEdit>(&catalog.window, "txtNote")->text(), note);
    QVERIFY(child<QCheckBox>(&catalog.window, "chkMancolista")->isChecked());
    QCOMPARE(catalog.window.position(), QString::number(position));
    // Card 8's photo, for instance, is 80 by 30.
    QCOMPARE(catalog.window.photo().image().size(), QSize(position * 10, 30));
}

VELBANO_TEST_MAIN(TestSearchWindows)
#include "tst_searchwindows.moc"
