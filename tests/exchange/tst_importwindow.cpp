// The import window as a user drives it from the export window: a file
// chosen, its columns mapped, the first rows shown as cards, the import
// checked and appended on a worker with the progress window, problems
// listed, and "Salva come…".

#include "desktop/ProgressWindow.h"
#include "exchange/CardRows.h"
#include "exchange/ImportWindow.h"
#include "exchange/TfrmExpEuro_01.h"
#include "sheets/CsvSheet.h"
#include "sheets/Sheet.h"
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "storage/CatalogPresence.h"
#include "storage/CatalogTexts.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <new>
#include <stdexcept>

#include <xlsxwriter.h>

using F = TSchedaFrancobollo;

namespace {

// Shown when Importa is pressed before any file has been chosen, as
// warnsWithoutFileMappingOrReadableFile and hintLineAndEnter expect.
const QString kNoFile = QStringLiteral("Attenzione: scegliere prima il file da cui importare le schede.");
// Shown when no column of the chosen file is mapped to a card field. The two lines are joined by
// "\n\r\n\r", the separator the expected multi-part messages in this file also use.
const QString kNoMapping
    = QStringLiteral("Attenzione: nessuna colonna del file è associata a un campo della scheda.\n\r\n\r"
                     "Scegliere nell'elenco delle colonne il campo che ciascuna riempie.");
// The first part of every warning about a file the readers cannot take.
// limitOfTheReaderIsShown_data joins kTooMany after it with the same separator.
const QString kUnreadable = QStringLiteral("Attenzione: il file scelto non può essere letto come foglio di calcolo.");
// The hint line's text when the window opens with nothing pointed at.
const QString kReady
    = QStringLiteral("Importazione di schede da un foglio di calcolo ed esportazione in CSV, ODS e XLSX.");
// The error text a CountedReader reports through failLimit, standing where a real reader reports a
// sheet beyond its limits.
const QString kTooMany = QStringLiteral("Il foglio ha più righe di quante ne possa contenere.");

// Builds CSV bytes as the program reads them: a UTF-8 byte order mark, cells joined by ';' and
// rows ended by CRLF. Cells are joined without quoting, so the rows passed in must not hold a ';'
// or a line break.
QByteArray csvOf(const QList<QStringList> &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &row : rows)
        out += row.join(u';').toUtf8() + "\r\n";
    return out;
}

// The bytes a catalog file holds after `cards`, each one's cardBytes laid end to end. Tests
// compare a whole catalog file against this, so one card more, one card fewer or a different order
// makes the comparison fail.
QByteArray bytesOf(const QList<F> &cards)
{
    QByteArray out;
    for (const F &card : cards)
        out += cardBytes(card);
    return out;
}

// The rows of a sheet with a header "Descrizione francobollo" and `count`
// cards "Scheda 1"...
QList<QStringList> manyRows(int count)
{
    // Row 0 is the header, so manyRows(3) gives four rows: the header, then "Scheda 1", "Scheda 2"
    // and "Scheda 3", each with year 1950.
    QList<QStringList> rows { { "Descrizione francobollo", "Anno emissione" } };
    for (int i = 1; i <= count; ++i)
        rows.append({ QStringLiteral("Scheda %1").arg(i), "1950" });
    return rows;
}

// Where a reader throws, and what: memory that runs out, or another
// exception.
enum class FaultAt { Nowhere, Opening, FirstRows, Importing };
// OutOfMemory throws std::bad_alloc and Error throws std::runtime_error. Each leads the window to
// a different message, as workerFaultsAreToldAndTheWindowGoesOn_data lists.
enum class FaultKind { OutOfMemory, Error };

// What the window did with the readers it made.
struct ReaderLog
{
    // Counts the calls to CountedReader::open. Tests use it to check that one opened reader serves
    // the preview, other sheets and every later import.
    int opens = 0;
    // Atomic because readRow also runs on the import worker, while the test thread reads the count
    // once the work is done.
    std::atomic<int> rowsRead { 0 };
    // Counts only the reads made by a thread other than the application's main thread, which shows
    // that the import ran on a worker.
    std::atomic<int> rowsReadOffTheWindowsThread { 0 };
    // Set by the test between tries and read by readers that may run on the worker, hence atomic.
    // Nowhere turns throwHere into a no-op.
    std::atomic<FaultAt> faultAt { FaultAt::Nowhere };
    FaultKind faultKind = FaultKind::OutOfMemory;

    // Throws only when `at` is the fault point the test chose, and otherwise returns. The stage
    // decides where the fault lands: Opening, FirstRows on the window's thread, or Importing on
    // the worker.
    void throwHere(FaultAt at) const
    {
        if (faultAt != at)
            return;
        if (faultKind == FaultKind::OutOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("reader");
    }
};

// The program's reader for the file, counted; with `limitAt` it fails as a
// reader past one of its limits does, on open (0) or on that row.
class CountedReader : public SheetReader
{
public:
    // Wraps the reader Sheets::readerFor picks for the path. limitAt is compared with the 1-based
    // count of readRow calls since the last selectSheet. The default -1 is never reached, because
    // the count starts at 1.
    CountedReader(const QString &path, ReaderLog *log, int limitAt)
        : m_inner(Sheets::readerFor(path))
        , m_log(log)
        , m_limitAt(limitAt)
    {
    }
    // Counts the open and throws if the fault point is Opening. With limitAt 0 it fails before the
    // inner reader is opened. Otherwise it passes on the inner result, and a failure copies the
    // inner error string.
    bool open(const QString &path) override
    {
        ++m_log->opens;
        m_log->throwHere(FaultAt::Opening);
        if (m_limitAt == 0)
            return failLimit(kTooMany);
        return m_inner->open(path) || fail(m_inner->errorString());
    }
    QStringList sheetNames() const override { return m_inner->sheetNames(); }
    // Resets the row count, so each newly selected sheet meets the fault at its third read and the
    // limit at the same row again.
    bool selectSheet(int index) override
    {
        m_row = 0;
        return m_inner->selectSheet(index);
    }
    // A false return with an empty inner error string means the sheet has ended. A non-empty one
    // is passed on as a failure.
    bool readRow(QStringList &cells) override
    {
        ++m_log->rowsRead;
        // The thread decides the fault stage. A read on the application's thread is a preview read
        // (FirstRows), and any other is the import worker's (Importing).
        const bool worker = QThread::currentThread() != qApp->thread();
        if (worker)
            ++m_log->rowsReadOffTheWindowsThread;
        // The check runs before the count is increased, so a chosen fault fires on the third
        // readRow after a selectSheet.
        if (m_row == 2)
            m_log->throwHere(worker ? FaultAt::Importing : FaultAt::FirstRows);
        // With limitAt 3, the first two reads pass and the third fails with kTooMany. For manyRows
        // that third read falls in the preview; with 2000 it is reached only while importing.
        if (++m_row == m_limitAt)
            return failLimit(kTooMany);
        return m_inner->readRow(cells) || (!m_inner->errorString().isEmpty() && fail(m_inner->errorString()));
    }

private:
    std::unique_ptr<SheetReader> m_inner;
    ReaderLog *m_log;
    int m_limitAt;
    int m_row = 0;
};

// The window's readers are counted while it lives.
struct CountedReaders
{
    // The maker captures `this`, so the object must stay alive and in place for as long as the
    // window may make readers. Every reader writes into this object's log.
    explicit CountedReaders(int limitAt = -1)
    {
        ImportWindow::setReaderMakerForTesting(
            [this, limitAt](const QString &path) { return std::make_unique<CountedReader>(path, &log, limitAt); });
    }
    // An empty maker sends later windows back to the program's own readers.
    ~CountedReaders() { ImportWindow::setReaderMakerForTesting({}); }
    ReaderLog log;
};

// Every progress window shows at once while it lives, and `act` hears of
// it from the event loop, before the work starts.
class ProgressShown : public QObject
{
public:
    // Turns on showing progress windows at once and filters events for the whole application, so
    // that every progress window's Show event is seen here.
    explicit ProgressShown(std::function<void(ProgressWindow *)> act)
        : m_act(std::move(act))
    {
        ProgressWindow::setImmediateForTesting(true);
        qApp->installEventFilter(this);
    }
    ~ProgressShown() override { ProgressWindow::setImmediateForTesting(false); }
    // On a progress window's Show event, records its operation line, then queues `act` so that it
    // runs from the event loop once the window is up. Returning false lets every event through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (auto *window = qobject_cast<ProgressWindow *>(watched); window && event->type() == QEvent::Show) {
            texts.append(window->findChild<QLabel *>("lblOperazione")->text());
            QMetaObject::invokeMethod(
                this, [this, window] { m_act(window); }, Qt::QueuedConnection);
        }
        return false;
    }
    QStringList texts; // each window's line as it showed

private:
    std::function<void(ProgressWindow *)> m_act;
};

// Clicks the progress window's Annulla button, as a ProgressShown action would.
void pressAnnulla(ProgressWindow *window)
{
    QTest::mouseClick(window->findChild<QAbstractButton *>("btnAnnulla"), Qt::LeftButton);
}

// A card with only the description, the year and the wanted flag set. Comparisons with catalog
// bytes depend on every other field being left at its default.
F cardOf(const QString &descrizione, const QString &anno, bool wanted)
{
    F card;
    card.setText(F::Descrizione, descrizione);
    card.setText(F::Anno, anno);
    card.setMancolista(wanted);
    return card;
}

// A card with a description and a nation, no year, and not wanted, as the notes test expects from
// its sheet.
F cardIn(const QString &descrizione, const QString &nazione)
{
    F card = cardOf(descrizione, "", false);
    card.setText(F::Nazione, nazione);
    return card;
}

// The import window over the catalog "Italia" of a temporary program
// folder, which holds one card; every message and file dialog recorded.
struct ImportFixture
{
    // Writes a catalog holding the single card "Prima" (1900). Tests compare the catalog with
    // `before` to show that nothing was added.
    ImportFixture()
    {
        catalogPath = folder.file(QStringLiteral("Italia.fil"));
        before = cardOf("Prima", "1900", false);
        writeCards(catalogPath, { before });
    }

    void open()
    {
        // The window gets the catalog path with a space in front as its second argument.
        window = std::make_unique<ImportWindow>(&opener, QStringLiteral(" ") + catalogPath);
        window->show();
        window->activateWindow();
        // Waits until the window is active, so the clicks and key presses the tests send reach it.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Writes `bytes` as a file of the program folder and chooses it.
    void choose(const QString &name, const QByteArray &bytes)
    {
        // The dialog answer is queued before cmdApri is clicked, so the window's file dialog
        // returns this path without showing.
        QVERIFY(writeBytes(folder.file(name), bytes));
        dialogs.answer(folder.file(name));
        click("cmdApri");
    }

    // Finds a descendant of the window by object name. The result is null if there is none, and
    // the helpers that use it do not check for that.
    template <class T = QWidget> T *find(const QString &name) const { return window->findChild<T *>(name); }
    void click(const QString &button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    // The row of the column list that shows the sheet's `column`, or -1.
    QModelIndex fieldCell(int column) const
    {
        // The column list shows the column letter in column 0, its header in column 1 and the
        // mapped field in column 2, as wideHeaderOpensWithoutAWidgetPerColumn checks.
        QAbstractItemModel *list = find<QTableView>("grdColonne")->model();
        const QModelIndexList found
            = list->match(list->index(0, 0), Qt::DisplayRole, SheetCells::columnName(column), 1, Qt::MatchExactly);
        // match looks for the first row whose column 0 text equals the letter, e.g. "AD" for 29,
        // and returns that row's field cell.
        return found.isEmpty() ? QModelIndex() : list->index(found.first().row(), 2);
    }
    // The field the column fills, as the column list shows it.
    QString fieldOf(int column) const { return fieldCell(column).data().toString(); }
    // Chooses the column's field as a user does: a click on the row's field
    // opens its pick list, and the field is picked from it.
    void mapColumn(int column, const QString &caption)
    {
        auto *view = find<QTableView>("grdColonne");
        const QModelIndex cell = fieldCell(column);
        QVERIFY(cell.isValid());
        // Scrolls first, because visualRect only gives a point the click can reach once the row is
        // in view.
        view->scrollTo(cell);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        auto *box = view->findChild<QComboBox *>("cboCampo");
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), "Campo della colonna " + SheetCells::columnName(column));
        QCOMPARE(box->currentText(), fieldOf(column));
        box->setCurrentIndex(box->findText(caption));
        // Setting the index alone emits no activated signal, so the signal is emitted as a user's
        // pick would emit it.
        emit box->activated(box->currentIndex());
        // The pick list closes once the field is chosen.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!view->findChild<QComboBox *>("cboCampo"));
    }
    // Reads the preview grid by row and by field index, using TSchedaFrancobollo's field constants
    // as column numbers.
    QString preview(int row, int field) const
    {
        return find<QTableWidget>("grdAnteprima")->model()->index(row, field).data().toString();
    }
    QStringList problems() const { return lines("lstProblemi"); }
    QStringList notes() const { return lines("lstNote"); }
    // Returns an empty list when no list widget by that name exists.
    QStringList lines(const QString &name) const
    {
        QStringList out;
        if (auto *list = find<QListWidget>(name)) {
            for (int i = 0; i < list->count(); ++i)
                out.append(list->item(i)->text());
        }
        return out;
    }
    QString hint() const { return find<QLabel>("panInfo")->text(); }

    TempProgramFolder folder;
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    QString catalogPath;
    F before;
    QWidget opener;
    // Declared last, so the window is destroyed before the opener, the recorders and the folder it
    // uses.
    std::unique_ptr<ImportWindow> window;
};

} // namespace

// Each slot builds its own ImportFixture, so no test depends on the files or windows of another.
// The slots ending in _data feed rows to their namesakes.
class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeTheProgramsWindows();
    void openedBesideEsportaAndItsCardsShowInTheGrid();
    void mapsColumnsByHeaderAndByHand();
    void sheetPickedByTheUser();
    void importRunsOnAWorkerWithTheProgressWindow();
    void annullaBeforeTheAppendLeavesTheCatalog();
    void previewReadsOnlyTheFirstRows();
    void columnListHoldsTheColumnsWithText_data();
    void columnListHoldsTheColumnsWithText();
    void limitOfTheReaderIsShown_data();
    void limitOfTheReaderIsShown();
    void importsEveryFormat_data();
    void importsEveryFormat();
    void problemsAreListedAndNothingIsWritten();
    void catalogReplacedSinceItWasOpened();
    void longTextsCutOnRequest();
    void warnsWithoutFileMappingOrReadableFile();
    void salvaComeWritesEachFormat_data();
    void salvaComeWritesEachFormat();
    void salvaComeCancelledWritesNothing_data();
    void salvaComeCancelledWritesNothing();
    void hintLineAndEnter();
    void workerFaultsAreToldAndTheWindowGoesOn_data();
    void workerFaultsAreToldAndTheWindowGoesOn();
    void problemsBeyondTheListAreCounted();
    void largeImportAsksFirst_data();
    void largeImportAsksFirst();
    void wideHeaderOpensWithoutAWidgetPerColumn();
    void notesAreListedApartAndNeverStop_data();
    void notesAreListedApartAndNeverStop();
};

// Checks the window's fixed appearance on open: title, size 862×560, the hint font, an empty file
// label, a disabled sheet box and the captions of the four buttons.
void TestImportWindow::looksLikeTheProgramsWindows()
{
    ImportFixture f;
    f.open();
    QCOMPARE(f.window->windowTitle(), QString(" Importa ed esporta schede"));
    QCOMPARE(f.window->size(), QSize(862, 560));
    QCOMPARE(f.hint(), kReady);
    QCOMPARE(f.find<QLabel>("panInfo")->font().family(), QString("Tahoma"));
    QCOMPARE(f.find<QLabel>("lblFile")->text(), QString("File da importare: nessuno"));
    QVERIFY(!f.find<QComboBox>("cboFoglio")->isEnabled());
    const QStringList buttons { "cmdApri", "cmdImporta", "cmdSalvaCome", "cmdEsci" };
    const QStringList texts { "Scegli file…", "Importa", "Salva come…", "Esci" };
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(f.find<QAbstractButton>(buttons[i])->text(), texts[i]);
}

// Opens the import window the way a user does, from cmdImporta of the export window. It then
// checks that the export window's grid shows the catalog's one card plus the two imported.
void TestImportWindow::openedBesideEsportaAndItsCardsShowInTheGrid()
{
    ImportFixture f;
    QVERIFY(
        writeBytes(f.folder.file("nuove.csv"),
                   csvOf({ { "Descrizione francobollo", "Anno emissione" }, { "Uno", "1950" }, { "Due", "1951" } })));
    QWidget catalogWindow;
    TfrmExpEuro_01 exportWindow(&catalogWindow, f.catalogPath);
    exportWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&exportWindow));
    auto *grid = exportWindow.findChild<QTableView *>("grdRecords");
    QCOMPARE(grid->model()->rowCount(), 1);

    bool seen = false;
    // The import window runs modal here, so the clicks are queued to run once it is shown.
    // cmdImporta runs before the close, so the cards are appended before the export window regains
    // control.
    whenModal<ImportWindow>([&](ImportWindow *window) {
        seen = window->objectName() == u"ImportWindow";
        f.dialogs.answer(f.folder.file("nuove.csv"));
        QTest::mouseClick(window->findChild<QAbstractButton *>("cmdApri"), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QAbstractButton *>("cmdImporta"), Qt::LeftButton);
        window->close();
    });
    QTest::mouseClick(exportWindow.findChild<QAbstractButton *>("cmdImporta"), Qt::LeftButton);
    QTRY_VERIFY(seen);
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 2 schede all'archivio." });
    // Index (2, 1) is the third row's column 1, which the expected text shows to hold the
    // description of the last card appended.
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->index(2, 1).data().toString(), QString("Due"));
}

// Header matching ignores case and a trailing colon and accepts "Anno" for "Anno emissione", while
// "Prezzo" stays unmapped. Mancolista cells "x" and "no" show as "Sì" and "No".
void TestImportWindow::mapsColumnsByHeaderAndByHand()
{
    ImportFixture f;
    f.open();
    f.choose("dati.csv",
             csvOf({ { "DESCRIZIONE FRANCOBOLLO:", "Prezzo", "Anno", "Mancolista" },
                     { "Gronchi rosa", "205 lire", "1961", "x" },
                     { "", "", "", "" },
                     { "Siracusana", "25 lire", "1953", "no" } }));
    QCOMPARE(f.find<QLabel>("lblFile")->text(), QString("File da importare: dati.csv"));
    QCOMPARE(f.find<QTableView>("grdColonne")->model()->rowCount(), 4);
    QCOMPARE(f.fieldOf(0), QString("Descrizione francobollo"));
    QCOMPARE(f.fieldOf(1), QString("(non importare)"));
    QCOMPARE(f.fieldOf(2), QString("Anno emissione"));
    QCOMPARE(f.fieldOf(3), QString("Mancolista"));
    // The empty row is no card.
    QCOMPARE(f.find<QTableWidget>("grdAnteprima")->rowCount(), 2);
    QCOMPARE(f.preview(0, F::Descrizione), QString("Gronchi rosa"));
    QCOMPARE(f.preview(0, F::Valore), QString());
    QCOMPARE(f.preview(0, F::Mancolista), QString("Sì"));
    QCOMPARE(f.preview(1, F::Anno), QString("1953"));
    QCOMPARE(f.preview(1, F::Mancolista), QString("No"));

    // "Prezzo" fills the face value; then the year column takes it over.
    f.mapColumn(1, "Valore facciale");
    QCOMPARE(f.fieldOf(1), QString("Valore facciale"));
    QCOMPARE(f.preview(0, F::Valore), QString("205 lire"));
    // Mapping a field already taken by another column moves it. Column 1 falls back to "(non
    // importare)", and the year column now fills Valore and no longer Anno.
    f.mapColumn(2, "Valore facciale");
    QCOMPARE(f.fieldOf(1), QString("(non importare)"));
    QCOMPARE(f.fieldOf(2), QString("Valore facciale"));
    QCOMPARE(f.preview(0, F::Valore), QString("1961"));
    QCOMPARE(f.preview(0, F::Anno), QString());
}

// The second sheet holds its header at cell B3, below two empty rows. The header is still found
// there, and column B is mapped to the description.
void TestImportWindow::sheetPickedByTheUser()
{
    ImportFixture f;
    const QString path = f.folder.file("due fogli.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *one = workbook_add_worksheet(book, "Uno");
    worksheet_write_string(one, 0, 0, "Descrizione francobollo", nullptr);
    worksheet_write_string(one, 1, 0, "Dal primo foglio", nullptr);
    lxw_worksheet *two = workbook_add_worksheet(book, "Due");
    worksheet_write_string(two, 2, 1, "Descrizione francobollo", nullptr);
    worksheet_write_string(two, 3, 1, "B", nullptr);
    worksheet_write_string(two, 4, 1, "C", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    // Counted readers are installed only after the workbook is written and before the window
    // opens, so every reader the window makes is counted.
    CountedReaders readers;
    f.open();
    f.dialogs.answer(path);
    f.click("cmdApri");
    auto *sheets = f.find<QComboBox>("cboFoglio");
    QVERIFY(sheets->isEnabled());
    QCOMPARE(sheets->count(), 2);
    QCOMPARE(sheets->itemText(1), QString("Due"));
    // Before any sheet is picked, the preview shows the first sheet.
    QCOMPARE(f.preview(0, F::Descrizione), QString("Dal primo foglio"));

    // setCurrentIndex alone emits no activated signal, so the test emits it as a user's pick
    // would.
    sheets->setCurrentIndex(1);
    emit sheets->activated(1);
    QCOMPARE(f.fieldOf(1), QString("Descrizione francobollo"));
    QCOMPARE(f.preview(0, F::Descrizione), QString("B"));
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 2 schede all'archivio." });
    // Only the description and the wanted flag are set, which makes the expected cards equal those
    // the import builds from column B alone.
    F b, c;
    b.setText(F::Descrizione, u"B");
    b.setMancolista(false);
    c.setText(F::Descrizione, u"C");
    c.setMancolista(false);
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before, b, c }));
    // The reader opened on choosing the file served the other sheet and the
    // import, and serves a second import from the sheet's first row.
    f.messages.clear();
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 2 schede all'archivio." });
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before, b, c, b, c }));
    QCOMPARE(readers.log.opens, 1);
}

// 3000 rows are enough to show the progress window, and the attempt to close the window happens
// while it is showing.
void TestImportWindow::importRunsOnAWorkerWithTheProgressWindow()
{
    ImportFixture f;
    CountedReaders readers;
    f.open();
    f.choose("molte.csv", csvOf(manyRows(3000)));
    // The preview's own reads, made on the window's thread. They are subtracted below to isolate
    // the worker's reads.
    const int previewRows = readers.log.rowsRead;
    QCOMPARE(readers.log.rowsReadOffTheWindowsThread.load(), 0);
    // The window cannot be closed while the work goes on.
    bool stayed = false;
    ProgressShown shown([&](ProgressWindow *) {
        f.window->close();
        stayed = f.window->isVisible();
    });
    f.click("cmdImporta");
    QCOMPARE(shown.texts, QStringList { "Importazione delle schede in corso..." });
    QVERIFY(stayed);
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 3000 schede all'archivio." });
    QCOMPARE(f.window->cardsAdded(), qint64(3000));
    QCOMPARE(readBytes(f.catalogPath).size(), 3001 * F::Size);
    QCOMPARE(f.hint(), QString("Sono state aggiunte 3000 schede all'archivio."));
    // Header and rows, then the end of the sheet, all read by the worker.
    QCOMPARE(readers.log.rowsReadOffTheWindowsThread.load(), 3002);
    // The worker rereads the sheet from its start: 1 header + 3000 cards + 1 read that finds the
    // end = 3002 reads beyond the preview.
    QCOMPARE(readers.log.rowsRead.load(), previewRows + 3002);
    QVERIFY(f.window->isVisible());
    // No progress window stays modal once the import has ended.
    QVERIFY(!qApp->activeModalWidget() || !qobject_cast<ProgressWindow *>(qApp->activeModalWidget()));
}

// Pressing Annulla as soon as the progress window shows cancels the import before any card is
// appended.
void TestImportWindow::annullaBeforeTheAppendLeavesTheCatalog()
{
    ImportFixture f;
    CountedReaders readers;
    f.open();
    f.choose("molte.csv", csvOf(manyRows(5000)));
    const int previewRows = readers.log.rowsRead;
    const QByteArray catalog = readBytes(f.catalogPath);
    {
        ProgressShown shown(pressAnnulla);
        f.click("cmdImporta");
        QCOMPARE(shown.texts.size(), 1);
    }
    QCOMPARE(f.messages.texts(), QStringList());
    QCOMPARE(readBytes(f.catalogPath), catalog);
    QCOMPARE(f.window->cardsAdded(), qint64(0));
    QCOMPARE(f.hint(), QString("Importazione annullata: nessuna scheda è stata aggiunta all'archivio."));
    // The worker stopped at its first report, 1024 rows in.
    QCOMPARE(readers.log.rowsRead.load(), previewRows + 1024);

    // The reader is back with the window, and the next import reads the
    // sheet from its start.
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 5000 schede all'archivio." });
    QCOMPARE(readBytes(f.catalogPath).size(), 5001 * F::Size);
    // One open for the whole test. The cancelled worker hands the reader back, and the next import
    // starts again from the sheet's top.
    QCOMPARE(readers.log.opens, 1);
}

// A blank row before the header and a row holding only a space after it are both skipped. The
// preview stops after five cards, so 20000 rows cost eight reads.
void TestImportWindow::previewReadsOnlyTheFirstRows()
{
    ImportFixture f;
    CountedReaders readers;
    f.open();
    QList<QStringList> rows = manyRows(20000);
    rows.insert(0, { "", "" });
    rows.insert(2, { " ", "" });
    f.choose("molte.csv", csvOf(rows));
    QCOMPARE(f.find<QTableWidget>("grdAnteprima")->rowCount(), 5);
    QCOMPARE(f.preview(4, F::Descrizione), QString("Scheda 5"));
    // Two empty rows, the header and five cards.
    QCOMPARE(readers.log.rowsRead.load(), 8);

    // Choosing another sheet of the file reads its first rows again.
    emit f.find<QComboBox>("cboFoglio")->activated(0);
    // Picking a sheet reads its first rows again with the same reader: 8 + 8 = 16 reads and still
    // one open.
    QCOMPARE(readers.log.rowsRead.load(), 16);
    QCOMPARE(f.preview(0, F::Descrizione), QString("Scheda 1"));
    QCOMPARE(readers.log.opens, 1);
}

void TestImportWindow::columnListHoldsTheColumnsWithText_data()
{
    // headerColumn holds both the header and the one card's description, valueOnlyColumn is -1 for
    // none, and listed is the column letters expected in the column list.
    QTest::addColumn<int>("headerColumn");
    QTest::addColumn<int>("valueOnlyColumn");
    QTest::addColumn<QStringList>("listed");
    // A header at the sheet's last column, nothing before it.
    QTest::newRow("XFD") << 16383 << -1 << QStringList { "XFD" };
    // A column without header but with a value in the first rows can be
    // mapped; the empty ones between are left out.
    QTest::newRow("AA and AD") << 26 << 29 << QStringList { "AA", "AD" };
    QTest::newRow("A and B") << 0 << 1 << QStringList { "A", "B" };
}

// Builds an xlsx file with a header in one column and, optionally, a lone value in another column
// further down. It checks that the column list holds exactly the columns with text, then imports.
void TestImportWindow::columnListHoldsTheColumnsWithText()
{
    QFETCH(int, headerColumn);
    QFETCH(int, valueOnlyColumn);
    QFETCH(QStringList, listed);
    ImportFixture f;
    const QString path = f.folder.file("larga.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Foglio1");
    worksheet_write_string(sheet, 0, lxw_col_t(headerColumn), "Descrizione francobollo", nullptr);
    worksheet_write_string(sheet, 1, lxw_col_t(headerColumn), "Gronchi rosa", nullptr);
    if (valueOnlyColumn >= 0)
        worksheet_write_string(sheet, 2, lxw_col_t(valueOnlyColumn), "1961", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    f.open();
    f.dialogs.answer(path);
    f.click("cmdApri");
    QAbstractItemModel *columns = f.find<QTableView>("grdColonne")->model();
    QStringList letters;
    for (int row = 0; row < columns->rowCount(); ++row)
        letters.append(columns->index(row, 0).data().toString());
    QCOMPARE(letters, listed);
    // The first listed row shows the header text, because the header column comes first in each
    // data row.
    QCOMPARE(columns->index(0, 1).data().toString(), QString("Descrizione francobollo"));
    QCOMPARE(f.fieldOf(headerColumn), QString("Descrizione francobollo"));
    if (valueOnlyColumn >= 0) {
        // The column without header fills the year by hand.
        QCOMPARE(f.fieldOf(valueOnlyColumn), QString("(non importare)"));
        f.mapColumn(valueOnlyColumn, "Anno emissione");
        QCOMPARE(f.preview(1, F::Anno), QString("1961"));
    }
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts().size(), 1);
    // The value-only cell sits on its own row, so it makes a second card that holds only the year
    // 1961.
    QList<F> added { cardOf("Gronchi rosa", "", false) };
    if (valueOnlyColumn >= 0)
        added.append(cardOf("", "1961", false));
    QCOMPARE(readBytes(f.catalogPath), bytesOf(QList<F> { f.before } + added));
}

void TestImportWindow::limitOfTheReaderIsShown_data()
{
    // A limit hit while reading is shown as kUnreadable followed by kTooMany.
    const QString warning = kUnreadable + "\n\r\n\r" + kTooMany;
    QTest::addColumn<int>("limitAt");
    QTest::addColumn<QStringList>("onChoosing");
    QTest::addColumn<QStringList>("onImporting");
    // The file is not chosen.
    QTest::newRow("on opening") << 0 << QStringList { warning } << QStringList { warning, kNoFile };
    // At 3 the limit falls within the preview reads, yet the file stays chosen. Importa reads the
    // sheet from its start again and meets the same limit.
    QTest::newRow("among the first rows") << 3 << QStringList { warning } << QStringList { warning, warning };
    // At 2000 the preview ends before the limit, so only the worker's reads reach it.
    QTest::newRow("while importing") << 2000 << QStringList() << QStringList { warning };
}

// Whatever the reader fails on, the catalog keeps its one card and the window reports no cards
// added.
void TestImportWindow::limitOfTheReaderIsShown()
{
    QFETCH(int, limitAt);
    QFETCH(QStringList, onChoosing);
    QFETCH(QStringList, onImporting);
    ImportFixture f;
    CountedReaders readers(limitAt);
    f.open();
    f.choose("molte.csv", csvOf(manyRows(3000)));
    QCOMPARE(f.messages.texts(), onChoosing);
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), onImporting);
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }));
    QCOMPARE(f.window->cardsAdded(), qint64(0));
}

void TestImportWindow::importsEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << "schede.csv";
    QTest::newRow("ods") << "schede.ods";
    QTest::newRow("xlsx") << "schede.xlsx";
}

// Writes the cards from trickyCards with CardRows::write in the format the name gives, then
// imports that sheet. The catalog must end as `before` followed by the same cards, byte for byte.
void TestImportWindow::importsEveryFormat()
{
    QFETCH(QString, name);
    ImportFixture f;
    // The sheet as "Salva come…" writes it from another catalog.
    const QList<F> cards = trickyCards();
    const QString source = f.folder.file("Altro.fil");
    QVERIFY(writeCards(source, cards));
    const QString sheet = f.folder.file(name);
    QString error;
    QVERIFY(CardRows::write(source,
                            *Sheets::writer(name.endsWith("csv")       ? Sheets::Format::Csv
                                                : name.endsWith("ods") ? Sheets::Format::Ods
                                                                       : Sheets::Format::Xlsx),
                            sheet, &error));
    f.open();
    f.dialogs.answer(sheet);
    f.click("cmdApri");
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 2 schede all'archivio." });
    QCOMPARE(f.window->cardsAdded(), qint64(2));
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }) + bytesOf(cards));
    QCOMPARE(f.hint(), QString("Sono state aggiunte 2 schede all'archivio."));
}

// Checks every row before anything is written. Three problems on rows 3 and 4 (the header is row
// 1) stop the whole import, including the good row 2.
void TestImportWindow::problemsAreListedAndNothingIsWritten()
{
    ImportFixture f;
    f.open();
    f.choose("dati.csv",
             csvOf({ { "Descrizione francobollo", "Anno emissione", "Mancolista" },
                     { "Buona", "1950", "Sì" },
                     { QString(121, u'a'), "1951", "No" },
                     { "Ελλάδα", "1952", "forse" } }));
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(),
             QStringList { "Attenzione: il file contiene 3 problemi; nessuna scheda è stata importata.\n\r\n\r"
                           "Correggere il file, oppure scegliere di tagliare i testi troppo lunghi." });
    // The Greek text "Ελλάδα" is listed as "Ελάδα", so each character the catalog cannot hold is
    // named once, in the order it first appears.
    QCOMPARE(f.problems(),
             QStringList({ "Riga 3, colonna A (Descrizione francobollo): testo di 121 caratteri, il campo ne "
                           "contiene al massimo 120.",
                           "Riga 4, colonna A (Descrizione francobollo): caratteri che l'archivio non può "
                           "contenere (Ελάδα).",
                           "Riga 4, colonna C (Mancolista): \"forse\" non è un valore della mancolista (Sì o No)." }));
    QCOMPARE(f.find<QLabel>("lblProblemi")->text(), QString("Problemi trovati nel file: 3"));
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }));
    QCOMPARE(f.window->cardsAdded(), qint64(0));
}

// Another catalog was copied over the one the catalog window opened (a
// restore by an older version, a copy made by hand): nothing is imported
// into it until the catalog is reopened, as the window asks.
void TestImportWindow::catalogReplacedSinceItWasOpened()
{
    // A two-card catalog is written, then registered as open with CatalogPresence.
    ImportFixture f;
    QVERIFY(writeCards(f.catalogPath, { f.before, f.before }));
    CatalogPresence opened;
    QVERIFY(opened.take(f.catalogPath));
    bool reopened = false;
    opened.setReopened([&] { reopened = true; });
    // Copied over it by hand: the same file, fewer cards than it held.
    const QByteArray replacement = bytesOf({ cardOf("Altra", "1960", false) });
    QVERIFY(writeBytes(f.catalogPath, replacement));

    f.open();
    f.choose("dati.csv", csvOf({ { "Descrizione francobollo", "Anno emissione" }, { "Nuova", "1950" } }));
    const QString asked = CatalogTexts::replacedUnder(QStringLiteral("Italia"), CatalogTexts::importNotDone());
    // Answering No leaves the replaced catalog as it is and does not reopen it.
    f.messages.setNextAnswer(MessageBox::No);
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { asked });
    QCOMPARE(readBytes(f.catalogPath), replacement);
    QVERIFY(!reopened);

    f.messages.clear();
    // Answering Yes calls the reopen callback, but that import still writes nothing.
    f.messages.setNextAnswer(MessageBox::Yes);
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { asked });
    QVERIFY(reopened);
    QCOMPARE(readBytes(f.catalogPath), replacement);

    f.messages.clear();
    // After the reopen the import goes ahead, and the new card is appended after the replacement
    // bytes.
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "È stata aggiunta 1 scheda all'archivio." });
    QCOMPARE(readBytes(f.catalogPath).left(replacement.size()), replacement);
}

// A 122-character description is a problem while Taglia is off. With Taglia checked, it is cut to
// its first 120 characters and reported as a note.
void TestImportWindow::longTextsCutOnRequest()
{
    ImportFixture f;
    f.open();
    f.choose("dati.csv",
             csvOf({ { "Descrizione francobollo", "Anno emissione" }, { QString(120, u'a') + "bc", "1950" } }));
    f.click("cmdImporta");
    QCOMPARE(f.problems().size(), 1);
    f.messages.clear();
    // The click is sent at (5, 10) inside the checkbox, and isChecked is checked right after the
    // click.
    QTest::mouseClick(f.find<QCheckBox>("chkTaglia"), Qt::LeftButton, {}, QPoint(5, 10));
    QVERIFY(f.find<QCheckBox>("chkTaglia")->isChecked());
    f.click("cmdImporta");
    QCOMPARE(
        f.messages.texts(),
        QStringList { "È stata aggiunta 1 scheda all'archivio.\n\r\n\rIl file ha 1 nota, elencata nella finestra." });
    QCOMPARE(f.problems(), QStringList());
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before, cardOf(QString(120, u'a'), "1950", false) }));
}

// Gives one message for each case in turn: Importa with no file, a file whose headers match no
// field, and an xlsx file the reader cannot open.
void TestImportWindow::warnsWithoutFileMappingOrReadableFile()
{
    ImportFixture f;
    f.open();
    f.click("cmdImporta");
    f.choose("strano.csv", csvOf({ { "Colonna 1", "Colonna 2" }, { "a", "b" } }));
    f.click("cmdImporta");
    // The bytes are given so the file cannot be opened as a workbook.
    f.choose("rotto.xlsx", QByteArray("PK\x03\x04 non un archivio"));
    QCOMPARE(f.messages.texts(), QStringList({ kNoFile, kNoMapping, kUnreadable }));
    // The file that could not be read does not replace the one before.
    QCOMPARE(f.find<QLabel>("lblFile")->text(), QString("File da importare: strano.csv"));
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }));
}

void TestImportWindow::salvaComeWritesEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("csv") << "uscita.csv";
    QTest::newRow("ods") << "uscita.ods";
    QTest::newRow("xlsx") << "uscita.xlsx";
}

// Salva come writes the catalog's one card. The file is read back with the reader for its format
// and must hold a header, one card row and then the end.
void TestImportWindow::salvaComeWritesEachFormat()
{
    QFETCH(QString, name);
    ImportFixture f;
    f.open();
    const QString path = f.folder.file(name);
    f.dialogs.answer(path);
    f.click("cmdSalvaCome");
    QCOMPARE(f.dialogs.asked().size(), 1);
    QCOMPARE(f.dialogs.asked()[0].caption, QString("Salva le schede come"));
    QCOMPARE(
        f.messages.texts(),
        QStringList { "Le schede dell'archivio sono state salvate nel file " + QDir::toNativeSeparators(path) + "." });
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY(reader->open(path));
    QStringList cells;
    QVERIFY(reader->readRow(cells));
    QCOMPARE(cells.first(), QString("Descrizione francobollo"));
    QVERIFY(reader->readRow(cells));
    // resize pads or trims the cells read to the column count, so the row compares equal to what
    // CardRows::row gives.
    cells.resize(CardRows::ColumnCount);
    QCOMPARE(cells, CardRows::row(f.before));
    QVERIFY(!reader->readRow(cells));
    // CSV output starts with the UTF-8 byte order mark, then the header cells joined by ';'.
    if (name.endsWith("csv"))
        QVERIFY(readBytes(path).startsWith("\xEF\xBB\xBF"
                                           "Descrizione francobollo;Valore facciale;"));
}

void TestImportWindow::salvaComeCancelledWritesNothing_data()
{
    salvaComeWritesEachFormat_data();
}

// Annulla pressed on the progress window must leave the existing file's bytes and the folder's
// file list as they were, hidden files included.
void TestImportWindow::salvaComeCancelledWritesNothing()
{
    QFETCH(QString, name);
    ImportFixture f;
    f.open();
    const QString path = f.folder.file(name);
    QVERIFY(writeBytes(path, "il file di prima"));
    const QStringList files = QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden);
    f.dialogs.answer(path);
    {
        ProgressShown shown(pressAnnulla);
        f.click("cmdSalvaCome");
        QCOMPARE(shown.texts, QStringList { "Salvataggio delle schede in corso..." });
    }
    // Only the file dialog's question whether to replace the file.
    QCOMPARE(
        f.messages.texts(),
        QStringList { "Attenzione: il file " + name + " esiste già.\r\n\r\nSi vuole sostituire il file esistente?" });
    QCOMPARE(f.hint(), QString("Salvataggio annullato: nessun file è stato scritto."));
    QCOMPARE(readBytes(path), QByteArray("il file di prima"));
    QCOMPARE(QDir(f.folder.path()).entryList(QDir::Files | QDir::Hidden), files);
}

// Hovering Importa shows its hint, and hovering the background clears the hint line. Return on a
// focused Importa and Enter on a focused Esci act as a click.
void TestImportWindow::hintLineAndEnter()
{
    ImportFixture f;
    f.open();
    auto *importa = f.find<QAbstractButton>("cmdImporta");
    QTest::mouseMove(importa, importa->rect().center());
    QCOMPARE(f.hint(), QString("Aggiungi all'archivio le schede del file, dopo averle controllate tutte."));
    QTest::mouseMove(f.find("shpSfondo"), QPoint(3, 3));
    QCOMPARE(f.hint(), QString());

    importa->setFocus();
    QTest::keyClick(importa, Qt::Key_Return);
    // With no file chosen, Return on Importa gives the no-file warning, as a click does.
    QCOMPARE(f.messages.texts(), QStringList { kNoFile });
    auto *esci = f.find<QAbstractButton>("cmdEsci");
    esci->setFocus();
    QTest::keyClick(esci, Qt::Key_Enter);
    QVERIFY(!f.window->isVisible());
}

void TestImportWindow::workerFaultsAreToldAndTheWindowGoesOn_data()
{
    const QString noRoomToRead = QStringLiteral("Attenzione: la memoria non basta per leggere il file scelto.");
    const QString readingStopped
        = QStringLiteral("Attenzione: la lettura del file scelto si è interrotta per un errore imprevisto.");
    // at is where the chosen reader throws, kind is what it throws, and message is the only
    // message expected.
    QTest::addColumn<FaultAt>("at");
    QTest::addColumn<FaultKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("out of memory opening") << FaultAt::Opening << FaultKind::OutOfMemory << noRoomToRead;
    QTest::newRow("error opening") << FaultAt::Opening << FaultKind::Error << readingStopped;
    QTest::newRow("out of memory in the first rows") << FaultAt::FirstRows << FaultKind::OutOfMemory << noRoomToRead;
    QTest::newRow("error in the first rows") << FaultAt::FirstRows << FaultKind::Error << readingStopped;
    QTest::newRow("out of memory importing")
        << FaultAt::Importing << FaultKind::OutOfMemory
        << QStringLiteral("Attenzione: la memoria non è bastata per importare le schede del file; nessuna scheda è "
                          "stata aggiunta all'archivio.");
    QTest::newRow("error importing") << FaultAt::Importing << FaultKind::Error
                                     << QStringLiteral("Attenzione: l'importazione si è interrotta per un errore "
                                                       "imprevisto; nessuna scheda è stata aggiunta all'archivio.");
}

// A reader that throws, on the worker or on the window's thread, ends no
// program: the window says what happened, adds nothing, and the next try
// works.
void TestImportWindow::workerFaultsAreToldAndTheWindowGoesOn()
{
    QFETCH(FaultAt, at);
    QFETCH(FaultKind, kind);
    QFETCH(QString, message);
    ImportFixture f;
    CountedReaders readers;
    readers.log.faultAt = at;
    readers.log.faultKind = kind;
    f.open();
    f.choose("tre.csv", csvOf(manyRows(3)));
    if (at == FaultAt::Importing)
        f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { message });
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }));
    QCOMPARE(f.window->cardsAdded(), qint64(0));
    QVERIFY(f.window->isVisible());

    // The next try runs without faults. When the fault struck while choosing, the file is chosen
    // again, since the failed choice did not keep it.
    readers.log.faultAt = FaultAt::Nowhere;
    f.messages.clear();
    if (at != FaultAt::Importing)
        f.choose("tre.csv", csvOf(manyRows(3)));
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 3 schede all'archivio." });
    // 4 × F::Size: the one card the catalog already held plus the three imported.
    QCOMPARE(readBytes(f.catalogPath).size(), 4 * F::Size);
}

// Every problem is counted; the window lists the first thousand and says
// how many more there are.
void TestImportWindow::problemsBeyondTheListAreCounted()
{
    // Each of the 1500 rows has the Mancolista value "forse", so every row is one problem.
    ImportFixture f;
    f.open();
    QList<QStringList> rows { { "Descrizione francobollo", "Mancolista" } };
    for (int i = 0; i < 1500; ++i)
        rows.append(QStringList { "Gronchi rosa", "forse" });
    f.choose("dati.csv", csvOf(rows));
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(),
             QStringList { "Attenzione: il file contiene 1500 problemi; nessuna scheda è stata importata.\n\r\n\r"
                           "Correggere il file, oppure scegliere di tagliare i testi troppo lunghi." });
    const QStringList listed = f.problems();
    // 1000 problem lines plus one line counting the rest: 1500 − 1000 = 500.
    QCOMPARE(listed.size(), 1001);
    // Index 999 is the thousandth problem. Data starts at sheet row 2, so that is row 1001.
    QCOMPARE(listed[999],
             QString("Riga 1001, colonna B (Mancolista): \"forse\" non è un valore della mancolista (Sì o "
                     "No)."));
    QCOMPARE(listed.last(), QString("… e altri 500."));
    QCOMPARE(f.find<QLabel>("lblProblemi")->text(), QString("Problemi trovati nel file: 1500"));
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }));
}

void TestImportWindow::largeImportAsksFirst_data()
{
    // Builds the question for `cards` cards and `mb` megabytes. The tests give the megabytes as
    // literals, 313 for 100001 cards and 0 for 4.
    const auto question = [](int cards, int mb) {
        return QStringLiteral("Attenzione: il file contiene %1 schede, che allungano l'archivio di %2 MB.\n\r\n\r"
                              "Si vogliono aggiungere tutte all'archivio?")
            .arg(cards)
            .arg(mb);
    };
    // The threshold passed to setLargeImportForTesting, with 0 meaning the program's own. With 3,
    // 4 cards are asked about and 3 are not.
    QTest::addColumn<qint64>("largeImport"); // 0: the program's own
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("100,001 cards, not added") << qint64(0) << 100001 << false << QStringList { question(100001, 313) };
    QTest::newRow("one more than the limit, added")
        << qint64(3) << 4 << true << QStringList { question(4, 0), "Sono state aggiunte 4 schede all'archivio." };
    QTest::newRow("as many as the limit, not asked")
        << qint64(3) << 3 << true << QStringList { "Sono state aggiunte 3 schede all'archivio." };
}

// More cards than a catalog takes at once are added only when the user
// says so, told how many.
void TestImportWindow::largeImportAsksFirst()
{
    // The threshold is static on ImportWindow. The scope guard puts back the program's own
    // threshold even when a check fails and leaves the test early.
    QFETCH(qint64, largeImport);
    QFETCH(int, cards);
    QFETCH(bool, yes);
    QFETCH(QStringList, messages);
    ImportWindow::setLargeImportForTesting(largeImport);
    const auto back = qScopeGuard([] { ImportWindow::setLargeImportForTesting(0); });
    ImportFixture f;
    f.open();
    f.choose("molte.csv", csvOf(manyRows(cards)));
    f.messages.setNextAnswer(yes ? MessageBox::Yes : MessageBox::No);
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), messages);
    // Whenever the question is asked, the first message shown must be a confirmation.
    if (messages.size() == 2 || !yes)
        QCOMPARE(f.messages.shown().first().kind, MessageBox::Confirmation);
    const qint64 added = yes ? cards : 0;
    QCOMPARE(f.window->cardsAdded(), added);
    QCOMPARE(readBytes(f.catalogPath).size(), (1 + added) * F::Size);
    if (!yes)
        QCOMPARE(f.hint(), QString("Importazione annullata: nessuna scheda è stata aggiunta all'archivio."));
}

// A header of a sheet's 16,384 columns lists every one of them, mapped by
// its header, and costs the window no widget for each.
void TestImportWindow::wideHeaderOpensWithoutAWidgetPerColumn()
{
    // 16383 columns hold "Colonna 1"… headers, and the last column (XFD) holds the description
    // header and one card.
    ImportFixture f;
    const QString path = f.folder.file("larga.xlsx");
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Foglio1");
    for (int column = 0; column < 16383; ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), qPrintable(QString("Colonna %1").arg(column + 1)), nullptr);
    worksheet_write_string(sheet, 0, 16383, "Descrizione francobollo", nullptr);
    worksheet_write_string(sheet, 1, 16383, "Gronchi rosa", nullptr);
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    f.open();
    // Counted before the file is chosen. An equal count after shows the list added no widget per
    // column.
    const qsizetype widgets = f.window->findChildren<QWidget *>().size();
    f.dialogs.answer(path);
    f.click("cmdApri");
    QCOMPARE(f.messages.texts(), QStringList());
    QAbstractItemModel *columns = f.find<QTableView>("grdColonne")->model();
    QCOMPARE(columns->rowCount(), 16384);
    QCOMPARE(columns->index(16383, 0).data().toString(), QString("XFD"));
    QCOMPARE(columns->index(16383, 2).data().toString(), QString("Descrizione francobollo"));
    QCOMPARE(columns->index(0, 1).data().toString(), QString("Colonna 1"));
    QCOMPARE(columns->index(0, 2).data().toString(), QString("(non importare)"));
    QCOMPARE(f.window->findChildren<QWidget *>().size(), widgets);
    QCOMPARE(f.preview(0, F::Descrizione), QString("Gronchi rosa"));
}

void TestImportWindow::notesAreListedApartAndNeverStop_data()
{
    // bytes is the CSV file, cut says whether to check Taglia, notes is the expected notes list,
    // and added is the cards expected after `before`.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QList<F>>("added");
    // A word pasted from a Windows-1252 file into a UTF-8 one, read right.
    QTest::newRow("a stray byte in a UTF-8 file")
        << QByteArray("Descrizione francobollo;Nazione\nRarit\xC3\xA0;Citt\xE0 del Vaticano\nGronchi;Per\xC3\xB9\n")
        << false
        << QStringList { "Riga 2, colonna B (Nazione): \"Città del Vaticano\" contiene byte che non sono UTF-8 come "
                         "il resto del file (qui letti come Windows-1252)." }
        << QList<F> { cardIn("Rarità", "Città del Vaticano"), cardIn("Gronchi", "Perù") };
    QTest::newRow("a text cut with Taglia on")
        << csvOf({ { "Descrizione francobollo", "Anno emissione" }, { QString(120, u'a') + "bc", "1950" } }) << true
        << QStringList { "Riga 2, colonna A (Descrizione francobollo): testo di 122 caratteri, tagliato ai primi "
                         "120." }
        << QList<F> { cardOf(QString(120, u'a'), "1950", false) };
}

// A note never stops the import: the cards are added, the problems list stays empty and the
// summary message counts the note.
void TestImportWindow::notesAreListedApartAndNeverStop()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cut);
    QFETCH(QStringList, notes);
    QFETCH(QList<F>, added);
    ImportFixture f;
    f.open();
    f.choose("dati.csv", bytes);
    if (cut)
        QTest::mouseClick(f.find<QCheckBox>("chkTaglia"), Qt::LeftButton, {}, QPoint(5, 10));
    f.click("cmdImporta");
    const QString cards = added.size() == 1 ? QStringLiteral("È stata aggiunta 1 scheda all'archivio.")
                                            : QStringLiteral("Sono state aggiunte 2 schede all'archivio.");
    QCOMPARE(f.messages.texts(), QStringList { cards + "\n\r\n\rIl file ha 1 nota, elencata nella finestra." });
    QCOMPARE(f.problems(), QStringList());
    QCOMPARE(f.notes(), notes);
    QCOMPARE(f.find<QLabel>("lblProblemi")->text(), QString("Problemi trovati nel file: nessuno"));
    QCOMPARE(f.find<QLabel>("lblNote")->text(), QString("Note sul file: 1"));
    QCOMPARE(readBytes(f.catalogPath), bytesOf(QList<F> { f.before } + added));
}

VELBANO_TEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
