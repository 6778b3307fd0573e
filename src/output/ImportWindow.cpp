/*
 * Imports card rows from a spreadsheet file into the catalog, and saves the catalog's cards as a
 * spreadsheet. Opening a file makes a reader and opens it on a worker, then lists the file's
 * sheets and loads the first. loadSheet reads the header and a few preview rows, guesses a
 * ColumnMapping from the header, and fills the column list and the preview. Each field combo box
 * edits that mapping and redraws the preview. Importing hands the reader to a worker, which reads
 * and checks every row with CardImport; the cards are appended to the catalog only after a full
 * read with no problems, and m_working keeps the window open meanwhile.
 */
#include "output/ImportWindow.h"

#include "ui_ImportWindow.h"

#include "desktop/BusyCursor.h"
#include "desktop/FileDialog.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/ProgressWindow.h"
#include "desktop/WindowFrame.h"
#include "output/CardImport.h"
#include "output/sheets/CardRows.h"
#include "output/sheets/Sheets.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogPresence.h"
#include "storage/CatalogTexts.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

using F = TSchedaFrancobollo;

// Number of rows shown under the header; the scan stops as soon as this many rows with text follow
// it.
constexpr int kPreviewRows = 5;
// The preview looks for the header and its first rows among this many rows
// of the sheet and reads no further, whatever the file's size.
constexpr int kPreviewScanRows = 1000;
// At most this many problems are listed one by one, and one more line counts the rest.
constexpr int kListedProblems = 500;
// The grids' fixed row height is this value plus four pixels.
constexpr int kPreviewRowHeight = 21;

const QString kNoFile = QStringLiteral("Attenzione: scegliere prima il file da cui importare le schede.");
const QString kNoMapping
    = QStringLiteral("Attenzione: nessuna colonna del file è associata a un campo della scheda.\n\r\n\r"
                     "Scegliere nell'elenco delle colonne il campo che ciascuna riempie.");
const QString kUnreadable = QStringLiteral("Attenzione: il file scelto non può essere letto come foglio di calcolo.");
const QString kNoCards = QStringLiteral("Il file non contiene schede da importare.");
const QString kLeaveOut = QStringLiteral("(non importare)");
const QString kOpening = QStringLiteral("Lettura del file in corso...");
const QString kImporting = QStringLiteral("Importazione delle schede in corso...");
const QString kAppending = QStringLiteral("Aggiunta delle schede all'archivio in corso...");
const QString kSaving = QStringLiteral("Salvataggio delle schede in corso...");
const QString kImportCancelled
    = QStringLiteral("Importazione annullata: nessuna scheda è stata aggiunta all'archivio.");
const QString kSaveCancelled = QStringLiteral("Salvataggio annullato: nessun file è stato scritto.");

// A function-local static, so the hook set by setReaderMakerForTesting outlives any window and
// starts out empty.
ImportWindow::ReaderMaker &readerMaker()
{
    static ImportWindow::ReaderMaker make;
    return make;
}

std::unique_ptr<SheetReader> readerFor(const QString &path)
{
    // With no hook set, Sheets::readerFor chooses the reader from the file's first bytes.
    return readerMaker() ? readerMaker()(path) : Sheets::readerFor(path);
}

bool hasText(const QStringList &cells)
{
    // A row counts as blank when every cell is empty after trimming; blank rows are skipped both
    // before the header and between preview rows.
    return std::any_of(cells.begin(), cells.end(), [](const QString &cell) { return !Text::trimmed(cell).isEmpty(); });
}

bool hasText(const QStringList &cells, int column)
{
    // A column past the end of a short row counts as empty, so rows of different lengths can be
    // checked column by column.
    return column < cells.size() && !Text::trimmed(cells[column]).isEmpty();
}

QString problemsMessage(qint64 count)
{
    // The count picks the noun: 1 gives "problema", while 0 or 2 give "problemi".
    return QStringLiteral("Attenzione: il file contiene %1 %2; nessuna scheda è stata importata.\n\r\n\r"
                          "Correggere il file, oppure scegliere di tagliare i testi troppo lunghi.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("problema") : QStringLiteral("problemi"));
}

QString addedMessage(qint64 count)
{
    if (count == 1)
        return QStringLiteral("È stata aggiunta 1 scheda all'archivio.");
    return QStringLiteral("Sono state aggiunte %1 schede all'archivio.").arg(count);
}

// Both grids are display-only: rows have a fixed height, there are no row numbers, and cells
// cannot be edited or selected.
void setUpTable(QTableWidget *table)
{
    QHeaderView *rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kPreviewRowHeight + 4);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
}

} // namespace

// The catalog path is trimmed once here; every presence check, append and default save name uses
// this trimmed path.
ImportWindow::ImportWindow(QWidget *opener, const QString &catalogFile)
    : QDialog(opener)
    , ui(std::make_unique<Ui::ImportWindow>())
    , m_catalogFile(Text::trimmed(catalogFile))
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);

    setUpTable(ui->grdColonne);
    ui->grdColonne->setColumnCount(3);
    ui->grdColonne->setHorizontalHeaderLabels(
        { QStringLiteral("Col."), QStringLiteral("Intestazione"), QStringLiteral("Campo della scheda") });
    ui->grdColonne->setColumnWidth(0, 40);
    ui->grdColonne->setColumnWidth(1, 120);
    ui->grdColonne->horizontalHeader()->setStretchLastSection(true);
    setUpTable(ui->grdAnteprima);
    QStringList captions;
    // There is one caption per field, 0 to 25, in field order, so a preview column's index is its
    // field number.
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        captions.append(ColumnMapping::fieldCaption(field));
    ui->grdAnteprima->setColumnCount(ColumnMapping::FieldCount);
    ui->grdAnteprima->setHorizontalHeaderLabels(captions);
    // Each preview column is half the width of the same column in the export file;
    // CardRows::columns is indexed by field, so it must list at least FieldCount columns.
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        ui->grdAnteprima->setColumnWidth(field, CardRows::columns()[field].width / 2);

    // The hint line calls updateHint with the widget under the pointer.
    m_hints = new HintLine(this, [this](QWidget *under) { updateHint(under); });

    connect(ui->cmdApri, &QAbstractButton::clicked, this, &ImportWindow::cmdApriClick);
    connect(ui->cmdImporta, &QAbstractButton::clicked, this, &ImportWindow::cmdImportaClick);
    connect(ui->cmdSalvaCome, &QAbstractButton::clicked, this, &ImportWindow::cmdSalvaComeClick);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &ImportWindow::cmdEsciClick);
    // activated is emitted only on a user's choice, not when openFile fills the combo box, so
    // adding the sheet names does not reload a sheet.
    connect(ui->cboFoglio, &QComboBox::activated, this, &ImportWindow::cboFoglioChange);
}

ImportWindow::~ImportWindow() = default;

void ImportWindow::setReaderMakerForTesting(ReaderMaker make)
{
    readerMaker() = std::move(make);
}

// While a worker imports or saves, the window stays: the progress window
// is up, and the work holds the window's reader.
void ImportWindow::closeEvent(QCloseEvent *event)
{
    if (m_working) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// A file past one of the readers' limits says which.
void ImportWindow::warnUnreadable(const SheetReader &reader)
{
    // An empty limitMessage means an ordinary failure, and only the general warning is shown.
    if (reader.limitMessage().isEmpty())
        MessageBox::warning(this, kUnreadable);
    else
        MessageBox::warning(this, kUnreadable + QStringLiteral("\n\r\n\r") + reader.limitMessage());
}

void ImportWindow::cmdApriClick()
{
    const QString path = FileDialog::getOpenFileName(
        this, QStringLiteral("Scegli il file da cui importare le schede"), QString(),
        QStringLiteral("Fogli di calcolo (*.csv *.txt *.ods *.xlsx *.xls);;Tutti i file (*)"));
    // A cancelled dialog gives an empty path, and nothing changes.
    if (!path.isEmpty())
        openFile(path);
}

bool ImportWindow::openFile(const QString &path)
{
    // The new reader stays local until it has opened, so a failed open leaves the previous file,
    // its mapping and its preview in place.
    std::unique_ptr<SheetReader> reader = readerFor(path);
    // A large workbook's shared strings or a large text take a while: the
    // window goes on painting meanwhile. Opening cannot stop halfway.
    bool opened = false;
    // This is set before the progress window runs, so closeEvent refuses to close the window while
    // the worker uses the reader.
    m_working = true;
    {
        ProgressWindow progress(this, kOpening);
        progress.setCancellable(false);
        // The lambda captures by reference; opened is read only after the progress window's scope
        // has ended.
        progress.runOnWorker([&](const ProgressWindow::Report &) { opened = reader->open(path); });
    }
    m_working = false;
    if (!opened) {
        warnUnreadable(*reader);
        return false;
    }
    m_reader = std::move(reader);
    ui->lblFile->setText(QStringLiteral("File da importare: ") + QFileInfo(path).fileName());
    ui->lblFile->setToolTip(QDir::toNativeSeparators(path));
    const QStringList sheets = m_reader->sheetNames();
    ui->cboFoglio->clear();
    for (const QString &name : sheets)
        ui->cboFoglio->addItem(name.isEmpty() ? QStringLiteral("(unico)") : name);
    ui->cboFoglio->setEnabled(sheets.size() > 1);
    // Problems listed for a previous file are cleared before the new file is loaded.
    showProblems({}, 0);
    return loadSheet(0);
}

void ImportWindow::cboFoglioChange(int index)
{
    if (m_reader)
        loadSheet(index);
}

// The header and the first rows of the sheet, and the mapping guessed from
// the header.
bool ImportWindow::loadSheet(int index)
{
    // Header and preview rows are cleared first, so a sheet that fails to select or read leaves an
    // empty header and preview, not those of the previous sheet.
    m_header.clear();
    m_previewRows.clear();
    bool read = true;
    {
        BusyCursor busy;
        busy.show();
        if (!m_reader->selectSheet(index)) {
            read = false;
        } else {
            QStringList cells;
            // Example: a sheet with two blank rows, a header and 40 data rows is read for 8 rows:
            // two blanks skipped, the header, then five preview rows. A sheet whose first 1000
            // rows are blank ends with no header.
            for (int row = 0; row < kPreviewScanRows && m_previewRows.size() < kPreviewRows; ++row) {
                if (!m_reader->readRow(cells)) {
                    // readRow returns false both at the end of the sheet and on an error; only a
                    // non-empty errorString marks a failure, so a sheet with fewer rows than the
                    // scan still counts as read.
                    read = m_reader->errorString().isEmpty();
                    break;
                }
                if (!hasText(cells))
                    continue;
                if (m_header.isEmpty())
                    m_header = cells;
                else
                    m_previewRows.append(cells);
            }
        }
    }
    // The mapping is guessed again on every sheet load, so choices made for another sheet are
    // dropped.
    m_mapping = ColumnMapping::guess(m_header);
    showMapping();
    showPreview();
    if (!read)
        warnUnreadable(*m_reader);
    return read;
}

// Only the columns with a header or a value in the first rows are listed:
// the others have nothing to map.
void ImportWindow::showMapping()
{
    // The width is the longest of the header and the preview rows, so a column that has values but
    // no header still appears.
    qsizetype width = m_header.size();
    for (const QStringList &row : std::as_const(m_previewRows))
        width = std::max(width, row.size());
    QList<int> columns;
    for (int column = 0; column < width; ++column) {
        if (hasText(m_header, column)
            || std::any_of(m_previewRows.cbegin(), m_previewRows.cend(),
                           [column](const QStringList &row) { return hasText(row, column); }))
            columns.append(column);
    }
    QTableWidget *grid = ui->grdColonne;
    grid->clearContents();
    grid->setRowCount(int(columns.size()));
    m_fieldBoxes.clear();
    // m_boxColumns[line] is the sheet column behind m_fieldBoxes[line]; mappingChanged relies on
    // the two lists staying in the same order.
    m_boxColumns = columns;
    for (int line = 0; line < columns.size(); ++line) {
        const int column = columns[line];
        grid->setItem(line, 0, new QTableWidgetItem(SheetCells::columnName(column)));
        grid->setItem(line, 1,
                      new QTableWidgetItem(column < m_header.size() ? Text::trimmed(m_header[column]) : QString()));
        auto *box = new QComboBox(grid);
        // Object names count columns from 1, so column 0 gets the name cboCampo1.
        box->setObjectName(QStringLiteral("cboCampo%1").arg(column + 1));
        box->setAccessibleName(QStringLiteral("Campo della colonna %1").arg(SheetCells::columnName(column)));
        box->addItem(kLeaveOut, ColumnMapping::None);
        for (int field = 0; field < ColumnMapping::FieldCount; ++field)
            box->addItem(ColumnMapping::fieldCaption(field), field);
        // findData selects the item whose data is the column's field; the first item carries None
        // and stands for "(non importare)".
        box->setCurrentIndex(box->findData(m_mapping.field(column)));
        m_hints->watch(box);
        connect(box, &QComboBox::activated, this, &ImportWindow::mappingChanged);
        grid->setCellWidget(line, 2, box);
        m_fieldBoxes.append(box);
    }
}

// A field chosen for one column leaves the column that had it.
void ImportWindow::mappingChanged()
{
    auto *changed = qobject_cast<QComboBox *>(sender());
    // The sender is looked up among the boxes of the current listing; a box not found there
    // changes nothing.
    const qsizetype line = m_fieldBoxes.indexOf(changed);
    if (line < 0)
        return;
    // setField takes the field away from any other column, so every box is reset from the mapping
    // afterwards; the box that held the field now shows "(non importare)".
    m_mapping.setField(m_boxColumns[line], changed->currentData().toInt());
    for (qsizetype other = 0; other < m_fieldBoxes.size(); ++other)
        m_fieldBoxes[other]->setCurrentIndex(m_fieldBoxes[other]->findData(m_mapping.field(m_boxColumns[other])));
    showPreview();
}

void ImportWindow::showPreview()
{
    // The preview always passes true where the import passes the check box's state. It numbers
    // rows 1 to 5 from the first row after the header, not by their place in the sheet.
    CardImport preview(m_mapping, true);
    for (int i = 0; i < m_previewRows.size(); ++i)
        preview.addRow(i + 1, m_previewRows[i]);
    QTableWidget *grid = ui->grdAnteprima;
    grid->clearContents();
    // Only rows that CardImport turned into cards are shown, so the preview can have fewer rows
    // than m_previewRows.
    grid->setRowCount(int(preview.cardCount()));
    for (qint64 i = 0; i < preview.cardCount(); ++i) {
        F card;
        preview.card(i, card);
        const QStringList cells = CardRows::row(card);
        for (int field = 0; field < cells.size(); ++field)
            grid->setItem(int(i), field, new QTableWidgetItem(cells[field]));
    }
}

void ImportWindow::cmdImportaClick()
{
    if (!m_reader) {
        MessageBox::warning(this, kNoFile);
        return;
    }
    // This is checked before the catalog, so an unmapped sheet never leads to the replaced-catalog
    // question.
    if (m_mapping.isEmpty()) {
        MessageBox::warning(this, kNoMapping);
        return;
    }
    if (!catalogStillOpened())
        return;
    CardImport import(m_mapping, ui->chkTaglia->isChecked());
    if (!importCards(import))
        return;
    // m_added adds up the cards added by every import done in this window.
    m_added += import.cardCount();
    ui->panInfo->setText(addedMessage(import.cardCount()));
    MessageBox::information(this, addedMessage(import.cardCount()));
}

// False, after asking whether to reopen it, when the catalog on disk is no
// longer the one the catalog window opened: nothing is written over the new.
bool ImportWindow::catalogStillOpened()
{
    CatalogPresence *presence = CatalogPresence::of(m_catalogFile);
    // With no presence record, or with a catalog that was not replaced, the import goes on.
    if (!presence || !presence->replaced())
        return true;
    const QString name = QFileInfo(m_catalogFile).completeBaseName();
    // False is returned whether or not the user reopens the catalog: nothing is imported on this
    // click, and the user must click again.
    if (MessageBox::confirm(this, CatalogTexts::replacedUnder(name, CatalogTexts::importNotDone())))
        presence->reopen();
    return false;
}

// Reads and checks every row of the sheet on a worker, then appends the
// cards to the catalog on it. "Annulla" stops the reading, and nothing is
// added; once the appending has started it goes to its end, all or nothing
// under the catalog's writer lock, and "Annulla" is greyed out. False, with
// the window's message, when no card was added.
bool ImportWindow::importCards(CardImport &import)
{
    // currentIndex is -1 when the combo box is empty; the first sheet is used in that case.
    const int sheet = std::max(0, ui->cboFoglio->currentIndex());
    const QString catalogFile = m_catalogFile;
    // The worker has the reader while it works; the window has it back after.
    std::unique_ptr<SheetReader> reader = std::move(m_reader);
    bool selected = false;
    bool read = false;
    bool appended = false;
    bool cancelled = false;
    m_working = true;
    {
        ProgressWindow progress(this, kImporting);
        connect(&progress, &ProgressWindow::reported, &progress, [&progress](qint64 rows) {
            progress.setText(kImporting + QStringLiteral("\nRighe lette: %L1").arg(rows));
        });
        progress.runOnWorker([&](const ProgressWindow::Report &report) {
            selected = reader->selectSheet(sheet);
            // If the sheet cannot be selected, nothing is read. Otherwise each row count goes
            // through report, and the reported signal shows it in the window's text.
            read = selected && import.read(*reader, [&report](qint64 rows) { return report(rows, 0); });
        });
        cancelled = progress.cancelled();
        // Appending runs only after an uncancelled, successful read with no problems and at least
        // one card; otherwise the second worker never runs and appended stays false.
        if (!cancelled && read && import.problems().isEmpty() && import.cardCount() > 0) {
            progress.setText(kAppending);
            progress.setCancellable(false);
            progress.runOnWorker([&](const ProgressWindow::Report &) {
                CatalogFile catalog(catalogFile);
                // appended needs two things: the catalog opened for writing and a non-zero result
                // from append. close runs in either case.
                appended = catalog.open(CatalogFile::Mode::Write) && import.append(catalog) != 0;
                catalog.close();
            });
        }
    }
    m_working = false;
    // The reader returns to the window even after a failure, so the user can change the mapping
    // and import again without reopening the file.
    m_reader = std::move(reader);
    if (cancelled) {
        ui->panInfo->setText(kImportCancelled);
        return false;
    }
    // A read that stopped with an empty errorString is not treated as a failure here; the problem
    // and card checks below decide the outcome.
    if (!selected || (!read && !m_reader->errorString().isEmpty())) {
        warnUnreadable(*m_reader);
        return false;
    }
    if (!import.problems().isEmpty()) {
        QStringList lines;
        // Example: with 620 problems, 500 lines are listed, then "… e altri 120."; each line names
        // the column's header when that header has text.
        for (const CardImport::Problem &p : import.problems()) {
            if (lines.size() == kListedProblems)
                break;
            lines.append(
                CardImport::describe(p, hasText(m_header, p.column) ? Text::trimmed(m_header[p.column]) : QString()));
        }
        showProblems(lines, import.problems().size());
        MessageBox::warning(this, problemsMessage(import.problems().size()));
        return false;
    }
    showProblems({}, 0);
    // Cards are counted only once no problems were found: a sheet whose rows give no card ends
    // here.
    if (import.cardCount() == 0) {
        MessageBox::information(this, kNoCards);
        return false;
    }
    // This covers a good read whose cards could not be written: nothing was added, and the caller
    // leaves m_added unchanged.
    if (!appended) {
        MessageBox::error(this, CatalogTexts::accessFailure());
        return false;
    }
    return true;
}

void ImportWindow::showProblems(const QStringList &lines, qint64 count)
{
    ui->lstProblemi->clear();
    ui->lstProblemi->addItems(lines);
    // The count can exceed the number of lines passed in; the surplus gets one closing line.
    if (count > lines.size())
        ui->lstProblemi->addItem(QStringLiteral("… e altri %1.").arg(count - lines.size()));
    ui->lblProblemi->setText(count == 0 ? QStringLiteral("Problemi trovati nel file: nessuno")
                                        : QStringLiteral("Problemi trovati nel file: %1").arg(count));
}

void ImportWindow::cmdSalvaComeClick()
{
    // The catalog's file name without its extension is the default name, offered as XLSX.
    const QString name = QFileInfo(m_catalogFile).completeBaseName();
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("Salva le schede come"), Sheets::saveFilter(),
                                                     name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // The writer puts the file in place only when it finishes: a save
    // cancelled or failed leaves no file, and a file already there as it was.
    std::unique_ptr<SheetWriter> writer = Sheets::writer(Sheets::formatOf(path));
    const QString catalogFile = m_catalogFile;
    QString error;
    bool written = false;
    bool cancelled = false;
    m_working = true;
    {
        ProgressWindow progress(this, kSaving);
        progress.runOnWorker([&](const ProgressWindow::Report &report) {
            written = CardRows::write(catalogFile, *writer, path, &error, report);
        });
        cancelled = progress.cancelled();
    }
    m_working = false;
    // The writer is released once the worker is done with it, before any message box.
    writer.reset();
    // A save that finished before the cancel took effect counts as written and gets the success
    // message.
    if (!written && cancelled) {
        ui->panInfo->setText(kSaveCancelled);
        return;
    }
    if (!written) {
        MessageBox::warning(this, Sheets::saveFailure());
        return;
    }
    MessageBox::information(
        this,
        QStringLiteral("Le schede dell'archivio sono state salvate nel file %1.").arg(QDir::toNativeSeparators(path)));
}

void ImportWindow::cmdEsciClick()
{
    close();
}

// The buttons and the check box show their hint; the window's background
// empties the line; the rest leave it as it is.
void ImportWindow::updateHint(QWidget *under)
{
    // The walk stops at the window: the first widget with a status tip, the one under the pointer
    // or one of its parents, gives the hint.
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty()) {
            ui->panInfo->setText(w->statusTip());
            return;
        }
    }
    // Over any other widget without a tip, such as a grid cell, the previous hint stays.
    if (!under || under == this || under == ui->panContainer || under == ui->shpSfondo || under == ui->shpInfo)
        ui->panInfo->clear();
}
