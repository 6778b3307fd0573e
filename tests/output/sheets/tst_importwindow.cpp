// The import window as a user drives it from the export window: a file
// chosen, its columns mapped, the first rows shown as cards, the import
// checked and appended, problems listed, and "Salva come…".

#include "output/ImportWindow.h"
#include "output/TfrmExpEuro_01.h"
#include "output/sheets/CardRows.h"
#include "output/sheets/CsvSheet.h"
#include "output/sheets/SheetCards.h"
#include "output/sheets/Sheets.h"
#include "storage/TSchedaFrancobollo.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <memory>

#include <xlsxwriter.h>

using F = TSchedaFrancobollo;

namespace {

const QString kNoFile = QStringLiteral("Attenzione: scegliere prima il file da cui importare le schede.");
const QString kNoMapping
    = QStringLiteral("Attenzione: nessuna colonna del file è associata a un campo della scheda.\n\r\n\r"
                     "Scegliere nell'elenco delle colonne il campo che ciascuna riempie.");
const QString kUnreadable = QStringLiteral("Attenzione: il file scelto non può essere letto come foglio di calcolo.");
const QString kReady
    = QStringLiteral("Importazione di schede da un foglio di calcolo ed esportazione in CSV, ODS e XLSX.");

// Builds the bytes of a CSV file: three fixed leading bytes, then each row's cells joined with
// semicolons and ended by CR LF. An all-empty row of four cells becomes ";;;\r\n", which the
// window must skip as no card.
QByteArray csvOf(const QList<QStringList> &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &row : rows)
        out += row.join(u';').toUtf8() + "\r\n";
    return out;
}

// Expected catalog contents: the cardBytes of each card concatenated in order, so an append is
// checked as the earlier cards' bytes followed by the new ones.
QByteArray bytesOf(const QList<F> &cards)
{
    QByteArray out;
    for (const F &card : cards)
        out += cardBytes(card);
    return out;
}

// Only description, year and the mancolista flag are set; every other field keeps the value a
// default-constructed F has.
F cardOf(const QString &descrizione, const QString &anno, bool wanted)
{
    F card;
    card.setText(F::Descrizione, descrizione);
    card.setText(F::Anno, anno);
    card.setMancolista(wanted);
    return card;
}

// The import window over the catalog "Italia" of a temporary program
// folder, which holds one card; every message and file dialog recorded.
struct ImportFixture
{
    // Seeds the catalog with exactly one card, "Prima" of 1900, so tests can see imported cards
    // appended after it and a refused import leave the file unchanged.
    ImportFixture()
    {
        catalogPath = folder.file(QStringLiteral("Italia.fil"));
        before = cardOf("Prima", "1900", false);
        writeCards(catalogPath, { before });
    }

    // Waits until the window is active so that the mouse clicks, moves and key presses of the
    // tests reach it.
    void open()
    {
        window = std::make_unique<ImportWindow>(&opener, QStringLiteral(" ") + catalogPath);
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    // Writes `bytes` as a file of the program folder and chooses it.
    void choose(const QString &name, const QByteArray &bytes)
    {
        // The answer is queued before the click, so the file dialog that cmdApri opens takes this
        // path instead of waiting for a user.
        QVERIFY(writeBytes(folder.file(name), bytes));
        dialogs.answer(folder.file(name));
        click("cmdApri");
    }

    // Lookups go by object name; renaming a widget in ImportWindow makes these return null and the
    // tests crash rather than fail.
    template <class T = QWidget> T *find(const QString &name) const { return window->findChild<T *>(name); }
    void click(const QString &button) { QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton); }
    // Field boxes are numbered from 1, so column 0 of the file is cboCampo1.
    QComboBox *fieldBox(int column) const { return find<QComboBox>(QStringLiteral("cboCampo%1").arg(column + 1)); }
    // Preview grid columns are indexed by field value, so preview(r, F::Anno) is the year of the
    // r-th previewed card.
    QString preview(int row, int field) const
    {
        return find<QTableWidget>("grdAnteprima")->model()->index(row, field).data().toString();
    }
    QStringList problems() const
    {
        QStringList out;
        auto *list = find<QListWidget>("lstProblemi");
        for (int i = 0; i < list->count(); ++i)
            out.append(list->item(i)->text());
        return out;
    }
    QString hint() const { return find<QLabel>("panInfo")->text(); }

    TempProgramFolder folder;
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    QString catalogPath;
    F before;
    // Members are destroyed in reverse order, so window, declared after opener, is deleted before
    // its parent widget; swapping them would let opener delete the window and then unique_ptr
    // delete it again.
    QWidget opener;
    std::unique_ptr<ImportWindow> window;
};

} // namespace

// Each slot builds its own ImportFixture and folder, so no catalog, message or dialog answer
// carries from one test to another.
class TestImportWindow : public QObject
{
    Q_OBJECT

private slots:
    void looksLikeTheProgramsWindows();
    void openedBesideEsportaAndItsCardsShowInTheGrid();
    void mapsColumnsByHeaderAndByHand();
    void sheetPickedByTheUser();
    void importsEveryFormat_data();
    void importsEveryFormat();
    void problemsAreListedAndNothingIsWritten();
    void longTextsCutOnRequest();
    void warnsWithoutFileMappingOrReadableFile();
    void salvaComeWritesEachFormat_data();
    void salvaComeWritesEachFormat();
    void hintLineAndEnter();
};

// Checks the window's fixed look before any file: title, size, idle hint and its font, file label,
// a disabled sheet box, and each button's text.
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

// Opens the import window through TfrmExpEuro_01's own cmdImporta, then checks that the export
// grid picks up the imported cards once the import window closes.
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
    // The handler is registered before the click because the import window runs modal and the
    // click returns only after the handler closes it.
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
    // One seeded card plus the two CSV rows gives 3 rows; the last, index 2, shows "Due" in grid
    // column 1.
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(grid->model()->index(2, 1).data().toString(), QString("Due"));
}

// Header matching ignores case and a trailing colon ("DESCRIZIONE FRANCOBOLLO:"), accepts the
// short "Anno", and leaves "Prezzo" unmapped; mancolista cells "x" and "no" preview as "Sì" and
// "No".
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
    QCOMPARE(f.find<QTableWidget>("grdColonne")->rowCount(), 4);
    QCOMPARE(f.fieldBox(0)->currentText(), QString("Descrizione francobollo"));
    QCOMPARE(f.fieldBox(1)->currentText(), QString("(non importare)"));
    QCOMPARE(f.fieldBox(2)->currentText(), QString("Anno emissione"));
    QCOMPARE(f.fieldBox(3)->currentText(), QString("Mancolista"));
    // The empty row is no card.
    QCOMPARE(f.find<QTableWidget>("grdAnteprima")->rowCount(), 2);
    QCOMPARE(f.preview(0, F::Descrizione), QString("Gronchi rosa"));
    QCOMPARE(f.preview(0, F::Valore), QString());
    QCOMPARE(f.preview(0, F::Mancolista), QString("Sì"));
    QCOMPARE(f.preview(1, F::Anno), QString("1953"));
    QCOMPARE(f.preview(1, F::Mancolista), QString("No"));

    // "Prezzo" fills the face value; then the year column takes it over.
    QComboBox *price = f.fieldBox(1);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to run the window's handler.
    price->setCurrentIndex(price->findText("Valore facciale"));
    emit price->activated(price->currentIndex());
    QCOMPARE(f.preview(0, F::Valore), QString("205 lire"));
    QComboBox *year = f.fieldBox(2);
    // A field can be filled by one column only: picking "Valore facciale" for the year column
    // resets the price box, so Valore shows 1961 and Anno, now unmapped, is empty.
    year->setCurrentIndex(year->findText("Valore facciale"));
    emit year->activated(year->currentIndex());
    QCOMPARE(price->currentText(), QString("(non importare)"));
    QCOMPARE(f.preview(0, F::Valore), QString("1961"));
    QCOMPARE(f.preview(0, F::Anno), QString());
}

// The second sheet's table starts at row 3, column B, not A1; the window must find its header
// there and map file column 1, i.e. B, to the description.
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
    // The file exists on disk only after workbook_close succeeds, so this must pass before cmdApri
    // reads it.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);
    f.open();
    f.dialogs.answer(path);
    f.click("cmdApri");
    auto *sheets = f.find<QComboBox>("cboFoglio");
    QVERIFY(sheets->isEnabled());
    QCOMPARE(sheets->count(), 2);
    QCOMPARE(sheets->itemText(1), QString("Due"));
    // Until the user picks another sheet, the first one is read.
    QCOMPARE(f.preview(0, F::Descrizione), QString("Dal primo foglio"));

    sheets->setCurrentIndex(1);
    emit sheets->activated(1);
    QCOMPARE(f.fieldBox(1)->currentText(), QString("Descrizione francobollo"));
    QCOMPARE(f.preview(0, F::Descrizione), QString("B"));
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "Sono state aggiunte 2 schede all'archivio." });
    // Expected cards carry only the description and a false mancolista, the values the appended
    // bytes must match when no column fills the other fields.
    F b, c;
    b.setText(F::Descrizione, u"B");
    b.setMancolista(false);
    c.setText(F::Descrizione, u"C");
    c.setMancolista(false);
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before, b, c }));
}

void TestImportWindow::importsEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    // Each row names a file whose extension selects both the writer used to build it and the
    // reader the window uses.
    QTest::newRow("csv") << "schede.csv";
    QTest::newRow("ods") << "schede.ods";
    QTest::newRow("xlsx") << "schede.xlsx";
}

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
    // The sheet is written by CardRows::write from a second catalog, so the import is checked as a
    // round trip: the appended bytes must equal that catalog's cards exactly.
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
    // cardsAdded, the message and the hint line all report the same count.
    QCOMPARE(f.window->cardsAdded(), qint64(2));
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }) + bytesOf(cards));
    QCOMPARE(f.hint(), QString("Sono state aggiunte 2 schede all'archivio."));
}

// Three faulty cells give three problems; rows count the header as row 1 and columns are lettered,
// so the 121-character text on the third CSV line is "Riga 3, colonna A". Each unstorable
// character is listed once, so the doubled letter appears a single time.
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
    QCOMPARE(f.problems(),
             QStringList({ "Riga 3, colonna A (Descrizione francobollo): testo di 121 caratteri, il campo ne "
                           "contiene al massimo 120.",
                           "Riga 4, colonna A (Descrizione francobollo): caratteri che l'archivio non può "
                           "contenere (Ελάδα).",
                           "Riga 4, colonna C (Mancolista): \"forse\" non è un valore della mancolista (Sì o No)." }));
    QCOMPARE(f.find<QLabel>("lblProblemi")->text(), QString("Problemi trovati nel file: 3"));
    // A file with any problem appends nothing: the catalog still holds only the seeded card.
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before }));
    QCOMPARE(f.window->cardsAdded(), qint64(0));
}

// A 122-character description first blocks the import with one problem; once chkTaglia is ticked
// the same file imports, cut to 120 characters.
void TestImportWindow::longTextsCutOnRequest()
{
    ImportFixture f;
    f.open();
    f.choose("dati.csv",
             csvOf({ { "Descrizione francobollo", "Anno emissione" }, { QString(120, u'a') + "bc", "1950" } }));
    f.click("cmdImporta");
    QCOMPARE(f.problems().size(), 1);
    // Cleared so that the comparison below sees only the second import's message.
    f.messages.clear();
    QTest::mouseClick(f.find<QCheckBox>("chkTaglia"), Qt::LeftButton, {}, QPoint(5, 10));
    QVERIFY(f.find<QCheckBox>("chkTaglia")->isChecked());
    f.click("cmdImporta");
    QCOMPARE(f.messages.texts(), QStringList { "È stata aggiunta 1 scheda all'archivio." });
    QCOMPARE(f.problems(), QStringList());
    // The cut keeps the first 120 characters and drops the trailing "bc".
    QCOMPARE(readBytes(f.catalogPath), bytesOf({ f.before, cardOf(QString(120, u'a'), "1950", false) }));
}

// Exactly three warnings arrive, in order: Importa with no file chosen, Importa with a file whose
// headers match no field, and choosing a file that cannot be read. Choosing strano.csv itself
// raises none.
void TestImportWindow::warnsWithoutFileMappingOrReadableFile()
{
    ImportFixture f;
    f.open();
    f.click("cmdImporta");
    f.choose("strano.csv", csvOf({ { "Colonna 1", "Colonna 2" }, { "a", "b" } }));
    f.click("cmdImporta");
    // Bytes under an xlsx name that the reader cannot open as a workbook.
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

// Salva come asks for one file with its caption, reports the native path, and writes the catalog
// so that reading it back yields a header row, then the seeded card's row, then nothing more.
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
    // resize pads a short row with empty strings or drops extra cells, so exactly ColumnCount
    // cells are compared with CardRows::row.
    cells.resize(CardRows::ColumnCount);
    QCOMPARE(cells, CardRows::row(f.before));
    QVERIFY(!reader->readRow(cells));
    // Only the CSV is checked byte by byte: the same leading bytes csvOf writes, then
    // semicolon-separated header names.
    if (name.endsWith("csv"))
        QVERIFY(readBytes(path).startsWith("\xEF\xBB\xBF"
                                           "Descrizione francobollo;Valore facciale;"));
}

// The hint line follows the mouse: over cmdImporta it describes the button, over the background
// shpSfondo it is empty. Return on the focused Importa presses it, here giving the no-file
// warning, and the keypad Enter on Esci closes the window.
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
    QCOMPARE(f.messages.texts(), QStringList { kNoFile });
    auto *esci = f.find<QAbstractButton>("cmdEsci");
    esci->setFocus();
    QTest::keyClick(esci, Qt::Key_Enter);
    QVERIFY(!f.window->isVisible());
}

VELBANO_TEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
