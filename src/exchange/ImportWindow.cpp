/*
 * Runs the window that reads a spreadsheet file, maps its columns to card fields, previews the
 * first cards, imports every row into the catalog, and saves the catalog's cards as a spreadsheet.
 * openFile reads the file on a worker under a progress window; loadSheet then reads the header and
 * up to five rows with text, guesses a mapping from the header, and fills the column list and the
 * preview. ColumnListModel and FieldDelegate both edit the window's single ColumnMapping, and
 * every edit rebuilds the preview through dataChanged. Import and save also run on workers, and
 * m_working keeps the window open meanwhile; during an import the reader is moved to the worker
 * and handed back afterwards.
 */
#include "exchange/ImportWindow.h"

#include "ui_ImportWindow.h"

#include "desktop/BusyCursor.h"
#include "desktop/FileDialog.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/ProgressWindow.h"
#include "desktop/WindowFrame.h"
#include "exchange/CardImport.h"
#include "exchange/CardRows.h"
#include "sheets/Sheets.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogPresence.h"
#include "storage/CatalogTexts.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

#include <exception>
#include <new>

namespace {

using F = TSchedaFrancobollo;

// At most this many rows after the header reach the preview; readFirstRows stops once it has
// collected this many rows with text.
constexpr int kPreviewRows = 5;
// The preview looks for the header and its first rows among this many rows
// of the sheet and reads no further, whatever the file's size.
constexpr int kPreviewScanRows = 1000;
// The problem and note lists show at most this many lines each, plus one line that counts the
// rest.
constexpr int kListed = CardImport::kKept;
// setUpTable makes every row of both tables this height plus 4 pixels.
constexpr int kPreviewRowHeight = 21;

const QString kNoFile = QStringLiteral("Attenzione: scegliere prima il file da cui importare le schede.");
const QString kNoMapping
    = QStringLiteral("Attenzione: nessuna colonna del file è associata a un campo della scheda." PARAGRAPH_LFCR
                     "Scegliere nell'elenco delle colonne il campo che ciascuna riempie.");
const QString kUnreadable = QStringLiteral("Attenzione: il file scelto non può essere letto come foglio di calcolo.");
const QString kNoCards = QStringLiteral("Il file non contiene schede da importare.");
// Used for a column mapped to ColumnMapping::None, both as the text in the column list and as the
// first entry of each pick list, where it carries None as its data.
const QString kLeaveOut = QStringLiteral("(non importare)");
const QString kOpening = QStringLiteral("Lettura del file in corso...");
const QString kImporting = QStringLiteral("Importazione delle schede in corso...");
const QString kAppending = QStringLiteral("Aggiunta delle schede all'archivio in corso...");
const QString kSaving = QStringLiteral("Salvataggio delle schede in corso...");
const QString kImportCancelled
    = QStringLiteral("Importazione annullata: nessuna scheda è stata aggiunta all'archivio.");
const QString kSaveCancelled = QStringLiteral("Salvataggio annullato: nessun file è stato scritto.");
const QString kNoMemoryToRead = QStringLiteral("Attenzione: la memoria non basta per leggere il file scelto.");
const QString kReadingStopped
    = QStringLiteral("Attenzione: la lettura del file scelto si è interrotta per un errore imprevisto.");
const QString kNoMemoryToImport = QStringLiteral("Attenzione: la memoria non è bastata per importare le schede del "
                                                 "file; nessuna scheda è stata aggiunta all'archivio.");
const QString kImportStopped = QStringLiteral("Attenzione: l'importazione si è interrotta per un errore imprevisto; "
                                              "nessuna scheda è stata aggiunta all'archivio.");
const QString kNoMemoryToSave
    = QStringLiteral("Attenzione: la memoria non è bastata per salvare le schede; nessun file è stato scritto.");
const QString kSaveStopped = QStringLiteral(
    "Attenzione: il salvataggio si è interrotto per un errore imprevisto; nessun file è stato scritto.");

// Column indexes of ColumnListModel; FieldDelegate serves only ColField, and only ColField is
// editable.
enum ColumnListColumn { ColLetter, ColHeader, ColField };

// The maker is a function-local static shared by every window; while it is empty, readerFor uses
// Sheets::readerFor.
ImportWindow::ReaderMaker &readerMaker()
{
    static ImportWindow::ReaderMaker make;
    return make;
}

// Above this many cards importCards asks before appending. It starts at ImportWindow::kLargeImport
// and is changed only by setLargeImportForTesting.
qint64 &largeImport()
{
    static qint64 cards = ImportWindow::kLargeImport;
    return cards;
}

// The first rows shown leave out what the import leaves out.
std::unique_ptr<SheetReader> readerFor(const QString &path)
{
    // The returned reader is dereferenced at once, so a maker set for tests must never return
    // null.
    std::unique_ptr<SheetReader> reader = readerMaker() ? readerMaker()(path) : Sheets::readerFor(path);
    reader->setFillerRow(CardImport::holdsNoCard);
    return reader;
}

// True when at least one cell is non-empty after Text::trimmed; readFirstRows skips rows for which
// it is false.
bool hasText(const QStringList &cells)
{
    return std::any_of(cells.begin(), cells.end(), [](const QString &cell) { return !Text::trimmed(cell).isEmpty(); });
}

// A column past the row's end counts as empty, so rows shorter than the header can be tested
// against any column the header has.
bool hasText(const QStringList &cells, int column)
{
    return column < cells.size() && !Text::trimmed(cells[column]).isEmpty();
}

// Exactly one takes the singular; any other count, zero included, takes the plural, so 3 gives "3
// problemi".
QString problemsMessage(qint64 count)
{
    return QStringLiteral("Attenzione: il file contiene %1 %2; nessuna scheda è stata importata." PARAGRAPH_LFCR
                          "Correggere il file, oppure scegliere di tagliare i testi troppo lunghi.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("problema") : QStringLiteral("problemi"));
}

// One card gives the singular sentence; 12 gives "Sono state aggiunte 12 schede all'archivio."
QString addedMessage(qint64 count)
{
    if (count == 1)
        return QStringLiteral("È stata aggiunta 1 scheda all'archivio.");
    return QStringLiteral("Sono state aggiunte %1 schede all'archivio.").arg(count);
}

QString notesMessage(qint64 count)
{
    if (count == 1)
        return QStringLiteral("Il file ha 1 nota, elencata nella finestra.");
    return QStringLiteral("Il file ha %1 note, elencate nella finestra.").arg(count);
}

QString largeImportMessage(qint64 count)
{
    // Rounds the bytes to the nearest megabyte by adding half a megabyte (1 << 19) before shifting
    // right by 20. For example, 1,572,864 bytes gives (1,572,864 + 524,288) >> 20 = 2.
    const qint64 mb = (count * F::Size + (1 << 19)) >> 20;
    return QStringLiteral("Attenzione: il file contiene %1 schede, che allungano l'archivio di %2 MB." PARAGRAPH_LFCR
                          "Si vogliono aggiungere tutte all'archivio?")
        .arg(count)
        .arg(mb);
}

QString fieldText(int field)
{
    // ColumnMapping::None shows kLeaveOut, and any other field shows its caption.
    return field == ColumnMapping::None ? kLeaveOut : ColumnMapping::fieldCaption(field);
}

// The lines of a list, as many as it shows, and how many more there are.
void showList(QListWidget *list, const QList<CardImport::Problem> &found, qint64 count, const QStringList &header,
              const QString &more)
{
    // The list is rebuilt from scratch and stops at kListed lines. The last line, made from `more`
    // with %1 set to count minus the lines listed, is added only when count exceeds them. With 250
    // problems and kListed lines shown, it reports 250 − kListed.
    list->clear();
    for (const CardImport::Problem &p : found) {
        if (list->count() == kListed)
            break;
        // A problem's line names its column header only when that header cell has text; otherwise
        // describe gets an empty string.
        const QString line
            = CardImport::describe(p, hasText(header, p.column) ? Text::trimmed(header[p.column]) : QString());
        auto *item = new QListWidgetItem(line, list);
        item->setToolTip(line);
    }
    if (count > list->count())
        list->addItem(more.arg(count - list->count()));
}

} // namespace

// The columns of the sheet worth mapping, one a row: the column's letters,
// its header and the field it fills. Only the rows in sight are painted, so
// a header of 16,384 columns costs the window nothing more than one of 26.
class ColumnListModel : public QAbstractTableModel
{
public:
    // The model keeps a reference to the window's mapping, so every edit through setData changes
    // the mapping the import uses, and the mapping must outlive the model.
    ColumnListModel(QObject *parent, ColumnMapping &mapping)
        : QAbstractTableModel(parent)
        , m_mapping(mapping)
    {
    }

    // The two lists run in parallel: row i shows sheet column columns[i] with header headers[i].
    // The reset makes views reread every row.
    void reset(QList<int> columns, QStringList headers)
    {
        beginResetModel();
        m_columns = std::move(columns);
        m_headers = std::move(headers);
        endResetModel();
    }
    // Turns a list row into its zero-based sheet column. There is no bounds check, so row must be
    // below rowCount.
    int sheetColumn(int row) const { return m_columns[row]; }
    // A flat table: only the invisible root has rows, and only it has three columns.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_columns.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 3; }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList captions { QStringLiteral("Col."), QStringLiteral("Intestazione"),
                                            QStringLiteral("Campo della scheda") };
        // Only the horizontal captions are given; rows have no heading, and setUpTable hides the
        // vertical header anyway.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
            return captions[section];
        return {};
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        // The field is looked up in the mapping on every call, so a change made by setData shows
        // without a reset.
        const int column = m_columns[index.row()];
        // The edit value is the field number itself; setEditorData finds it among the pick list's
        // item data, where None matches the kLeaveOut entry.
        if (role == Qt::EditRole && index.column() == ColField)
            return m_mapping.field(column);
        // The accessible text is the same as the displayed text, so a screen reader reads what is
        // shown.
        if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
            return {};
        switch (index.column()) {
        case ColLetter:
            return SheetCells::columnName(column);
        case ColHeader:
            return m_headers[index.row()];
        default:
            return fieldText(m_mapping.field(column));
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // Only the field column is editable; the letters and headers come from the sheet.
        return index.column() == ColField ? flags | Qt::ItemIsEditable : flags;
    }

    // A field chosen for one column leaves the column that had it.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || index.column() != ColField || role != Qt::EditRole)
            return false;
        // The value is the pick list's item data: a field number, or ColumnMapping::None.
        m_mapping.setField(m_columns[index.row()], value.toInt());
        // The whole field column is signalled, not just this row, because the change can also
        // empty another row's field. Through the constructor's connection, this signal also
        // rebuilds the preview.
        emit dataChanged(this->index(0, ColField), this->index(rowCount() - 1, ColField));
        return true;
    }

private:
    ColumnMapping &m_mapping;
    // The sheet column of each listed row, in ascending order as showMapping builds it.
    QList<int> m_columns;
    // Parallel to m_columns; empty for a listed column that lies beyond the header.
    QStringList m_headers; // trimmed
};

namespace {

// The field of each listed column, drawn as the pick list it becomes when
// clicked: one pick list at a time, whatever the number of columns.
class FieldDelegate : public QStyledItemDelegate
{
public:
    // m_look is a child of the view, so it is deleted with the view. m_hints watches each editor
    // the delegate creates.
    FieldDelegate(QAbstractItemView *view, HintLine *hints)
        : QStyledItemDelegate(view)
        , m_look(new QComboBox(view))
        , m_hints(hints)
    {
        // Never shown: the painting of the rows' pick lists takes its
        // style, style sheet and font.
        m_look->setObjectName(QStringLiteral("cboCampoAspetto"));
        m_look->hide();
    }

    // The next pick list opens its list at once, as a click on a pick list
    // does.
    void popUpNext() { m_popUp = true; }

    // Paints a pick list's frame and label over the cell instead of placing a widget on every row.
    // Only the enabled, hover and focus bits of the cell's state are kept, so other states of the
    // cell do not change how the pick list is drawn.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionComboBox box;
        box.initFrom(m_look);
        box.rect = option.rect;
        box.state = option.state & (QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus);
        // The display text: the field's caption, or kLeaveOut.
        box.currentText = index.data().toString();
        box.frame = true;
        box.editable = false;
        const QStyle *style = m_look->style();
        // Saving and restoring the painter keeps m_look's font from carrying over to the painting
        // of other cells.
        painter->save();
        painter->setFont(m_look->font());
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, m_look);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, m_look);
        painter->restore();
    }

    // One new pick list is created for each edit, owned by the parent the view passes in. Its
    // items are kLeaveOut with None, then fields 0 to FieldCount − 1 with their numbers as data,
    // so the list order follows the field numbers.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("cboCampo"));
        // The cast relies on the delegate being installed only on the field column of the table
        // whose model is a ColumnListModel.
        const auto *model = static_cast<const ColumnListModel *>(index.model());
        box->setAccessibleName(
            QStringLiteral("Campo della colonna %1").arg(SheetCells::columnName(model->sheetColumn(index.row()))));
        box->addItem(kLeaveOut, ColumnMapping::None);
        for (int field = 0; field < ColumnMapping::FieldCount; ++field)
            box->addItem(ColumnMapping::fieldCaption(field), field);
        m_hints->watch(box);
        // activated fires only on a user's choice, not on the setCurrentIndex in setEditorData, so
        // opening the editor commits nothing. A choice commits and closes the editor at once. The
        // const_cast is needed because createEditor is const while emitting the signals is not.
        connect(box, &QComboBox::activated, this, [this, box] {
            auto *self = const_cast<FieldDelegate *>(this);
            emit self->commitData(box);
            emit self->closeEditor(box);
        });
        // The pop-up waits for the event loop so the box is placed and shown before its list
        // opens. The flag is cleared so that an edit started by a key opens with its list closed.
        if (m_popUp)
            QTimer::singleShot(0, box, [box] { box->showPopup(); });
        m_popUp = false;
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *box = static_cast<QComboBox *>(editor);
        // When no item carries the value, findData gives −1 and the box shows no selection.
        box->setCurrentIndex(box->findData(index.data(Qt::EditRole)));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentData(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        editor->setGeometry(option.rect);
    }

private:
    QComboBox *m_look;
    HintLine *m_hints;
    // Mutable because createEditor, which clears it, is const.
    mutable bool m_popUp = false;
};

// Rows have a fixed height, and the tables are read-only with no selection; the constructor then
// widens the edit triggers of the column list only.
void setUpTable(QTableView *table)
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

ImportWindow::ImportWindow(QWidget *opener, const QString &catalogFile)
    : QDialog(opener)
    , ui(std::make_unique<Ui::ImportWindow>())
    , m_catalogFile(Text::trimmed(catalogFile))
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    m_hints = new HintLine(this, [this](QWidget *under) { updateHint(under); });

    QTableView *columns = ui->grdColonne;
    setUpTable(columns);
    // The model refers to m_mapping itself; readFirstRows and loadSheet replace the mapping by
    // assignment, so the reference still points to the current mapping.
    m_columns = new ColumnListModel(this, m_mapping);
    columns->setModel(m_columns);
    columns->setColumnWidth(ColLetter, 40);
    columns->setColumnWidth(ColHeader, 120);
    columns->horizontalHeader()->setStretchLastSection(true);
    auto *fields = new FieldDelegate(columns, m_hints);
    columns->setItemDelegateForColumn(ColField, fields);
    // A click on a field opens its pick list; F2 or a key on the current
    // row's field does too.
    columns->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // A mouse press on a field cell opens its editor with the list already open; presses on the
    // other two columns do nothing here.
    connect(columns, &QAbstractItemView::pressed, this, [columns, fields](const QModelIndex &index) {
        if (index.column() != ColField)
            return;
        fields->popUpNext();
        columns->edit(index);
    });
    // Each mapping edit rebuilds the preview from the rows already kept, without reading the file
    // again.
    connect(m_columns, &QAbstractItemModel::dataChanged, this, &ImportWindow::showPreview);

    setUpTable(ui->grdAnteprima);
    QStringList captions;
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        captions.append(ColumnMapping::fieldCaption(field));
    ui->grdAnteprima->setColumnCount(ColumnMapping::FieldCount);
    ui->grdAnteprima->setHorizontalHeaderLabels(captions);
    for (int field = 0; field < ColumnMapping::FieldCount; ++field)
        ui->grdAnteprima->setColumnWidth(field, CardRows::columns()[field].width / 2);

    connect(ui->cmdApri, &QAbstractButton::clicked, this, &ImportWindow::cmdApriClick);
    connect(ui->cmdImporta, &QAbstractButton::clicked, this, &ImportWindow::cmdImportaClick);
    connect(ui->cmdSalvaCome, &QAbstractButton::clicked, this, &ImportWindow::cmdSalvaComeClick);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &ImportWindow::cmdEsciClick);
    // activated fires only on a user's choice, so openFile clearing and refilling the picker loads
    // no sheet through here; openFile loads sheet 0 itself.
    connect(ui->cboFoglio, &QComboBox::activated, this, &ImportWindow::cboFoglioChange);
}

// Defined here, where Ui::ImportWindow is a complete type, as the unique_ptr member needs it to
// be.
ImportWindow::~ImportWindow() = default;

// Affects every window, since the maker is static; an empty maker brings back Sheets::readerFor.
void ImportWindow::setReaderMakerForTesting(ReaderMaker make)
{
    readerMaker() = std::move(make);
}

void ImportWindow::setLargeImportForTesting(qint64 cards)
{
    // Zero or a negative count brings back the default.
    largeImport() = cards > 0 ? cards : kLargeImport;
}

// While a worker imports or saves, the window stays: the progress window
// is up, and the work holds the window's reader.
void ImportWindow::closeEvent(QCloseEvent *event)
{
    // cmdEsciClick also goes through close(), so the button is held back as well until the work
    // ends.
    if (m_working) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// A file past one of the readers' limits says which.
void ImportWindow::warnUnreadable(const SheetReader &reader)
{
    // A limit message, when the reader has one, is added as a second paragraph.
    if (reader.limitMessage().isEmpty())
        MessageBox::warning(this, kUnreadable);
    else
        MessageBox::warning(this, kUnreadable + QStringLiteral(PARAGRAPH_LFCR) + reader.limitMessage());
}

void ImportWindow::cmdApriClick()
{
    const QString path = FileDialog::getOpenFileName(
        this, QStringLiteral("Scegli il file da cui importare le schede"), QString(),
        QStringLiteral("Fogli di calcolo (*.csv *.txt *.ods *.xlsx *.xls);;Tutti i file (*)"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        openFile(path);
}

bool ImportWindow::openFile(const QString &path)
{
    // The new reader replaces m_reader only after it opens, so a failed open leaves the previous
    // file, its sheet and its mapping as they were.
    std::unique_ptr<SheetReader> reader = readerFor(path);
    // A large workbook's shared strings or a large text take a while: the
    // window goes on painting meanwhile. Opening cannot stop halfway.
    bool opened = false;
    ProgressWindow::Outcome outcome;
    // The braces destroy the progress window before any message box appears.
    m_working = true;
    {
        ProgressWindow progress(this, kOpening);
        progress.setCancellable(false);
        outcome = progress.runOnWorker([&](const ProgressWindow::Report &) { opened = reader->open(path); });
    }
    m_working = false;
    // On any outcome other than Done the new reader is dropped, with a message that names a lack
    // of memory apart from any other stop.
    if (outcome != ProgressWindow::Outcome::Done) {
        MessageBox::warning(this, outcome == ProgressWindow::Outcome::OutOfMemory ? kNoMemoryToRead : kReadingStopped);
        return false;
    }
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
    // The picker is enabled only when there is more than one sheet to choose from.
    ui->cboFoglio->setEnabled(sheets.size() > 1);
    // Clears the problems and notes of an import from the previous file.
    showFindings(nullptr);
    return loadSheet(0);
}

void ImportWindow::cboFoglioChange(int index)
{
    // With no reader open, a choice in the picker is ignored.
    if (m_reader)
        loadSheet(index);
}

// The header and the first rows of the sheet, and the mapping guessed from
// the header. A sheet whose first rows do not fit in memory, or whose
// reader meets another exception, is shown empty and said so.
bool ImportWindow::loadSheet(int index)
{
    bool read = false;
    QString fault;
    try {
        read = readFirstRows(index);
    } catch (const std::bad_alloc &) {
        fault = kNoMemoryToRead;
    } catch (const std::exception &) {
        fault = kReadingStopped;
    }
    // After an exception the partial header and rows are dropped and the mapping is emptied, so
    // the list and the preview show nothing instead of part of a sheet.
    if (!fault.isEmpty()) {
        m_header.clear();
        m_previewRows.clear();
        m_mapping = ColumnMapping();
    }
    // The list and the preview are redrawn even on failure, so the previous sheet's columns do not
    // stay in view.
    showMapping();
    showPreview();
    if (!fault.isEmpty())
        MessageBox::warning(this, fault);
    else if (!read)
        warnUnreadable(*m_reader);
    return read;
}

bool ImportWindow::readFirstRows(int index)
{
    m_header.clear();
    m_previewRows.clear();
    BusyCursor busy;
    busy.show();
    bool read = true;
    // A sheet that cannot be selected leaves the header empty, and the mapping is then guessed
    // from nothing.
    if (!m_reader->selectSheet(index)) {
        read = false;
    } else {
        QStringList cells;
        // Stops after kPreviewScanRows rows or kPreviewRows collected rows. A sheet whose first
        // 1000 rows are all blank ends with an empty header and read still true.
        for (int row = 0; row < kPreviewScanRows && m_previewRows.size() < kPreviewRows; ++row) {
            if (!m_reader->readRow(cells)) {
                // readRow returning false with an empty error text is the end of the sheet and
                // counts as a success; with a text, it is a read error.
                read = m_reader->errorString().isEmpty();
                break;
            }
            // Blank rows become neither the header nor a preview row.
            if (!hasText(cells))
                continue;
            if (m_header.isEmpty())
                m_header = cells;
            else
                m_previewRows.append(cells);
        }
    }
    // The mapping is guessed even after a failed read, from whatever header was found, which may
    // be empty.
    m_mapping = ColumnMapping::guess(m_header);
    return read;
}

// Only the columns with a header or a value in the first rows are listed:
// the others have nothing to map.
void ImportWindow::showMapping()
{
    // The width is the widest of the header and the preview rows, since rows can be longer than
    // the header.
    qsizetype width = m_header.size();
    for (const QStringList &row : std::as_const(m_previewRows))
        width = std::max(width, row.size());
    QList<int> columns;
    QStringList headers;
    // For example, with header "A", "", "C" and a preview row whose only text is in the second
    // column, all three columns are listed; a column empty in every row is left out.
    for (int column = 0; column < width; ++column) {
        if (hasText(m_header, column)
            || std::any_of(m_previewRows.cbegin(), m_previewRows.cend(),
                           [column](const QStringList &row) { return hasText(row, column); })) {
            columns.append(column);
            headers.append(column < m_header.size() ? Text::trimmed(m_header[column]) : QString());
        }
    }
    m_columns->reset(std::move(columns), std::move(headers));
}

void ImportWindow::showPreview()
{
    // The preview passes true where the import passes the state of chkTaglia.
    CardImport preview(m_mapping, true);
    // Rows are numbered 1 to 5 by their place among the preview rows, not by their row in the
    // sheet.
    for (int i = 0; i < m_previewRows.size(); ++i)
        preview.addRow(i + 1, m_previewRows[i]);
    QTableWidget *grid = ui->grdAnteprima;
    grid->clearContents();
    // The grid gets as many rows as the preview produced cards, which can be fewer than the
    // preview rows.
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
    // The cheap checks come first; the catalog check can ask a question, and the import reads the
    // whole file.
    if (!m_reader) {
        MessageBox::warning(this, kNoFile);
        return;
    }
    if (m_mapping.isEmpty()) {
        MessageBox::warning(this, kNoMapping);
        return;
    }
    if (!catalogStillOpened())
        return;
    CardImport import(m_mapping, ui->chkTaglia->isChecked());
    if (!importCards(import))
        return;
    // A running total of the cards added while the window is open.
    m_added += import.cardCount();
    ui->panInfo->setText(addedMessage(import.cardCount()));
    if (import.noteCount() == 0)
        MessageBox::information(this, addedMessage(import.cardCount()));
    else
        MessageBox::information(
            this, addedMessage(import.cardCount()) + QStringLiteral(PARAGRAPH_LFCR) + notesMessage(import.noteCount()));
}

// False, after asking whether to reopen it, when the catalog on disk is no
// longer the one the catalog window opened: nothing is written over the new.
bool ImportWindow::catalogStillOpened()
{
    // A file with no presence, or one not replaced, lets the import go on.
    CatalogPresence *presence = CatalogPresence::of(m_catalogFile);
    if (!presence || !presence->replaced())
        return true;
    const QString name = QFileInfo(m_catalogFile).completeBaseName();
    // Whether or not the catalog is reopened, this import stops; it has to be started again.
    if (MessageBox::confirm(this, CatalogTexts::replacedUnder(name, CatalogTexts::importNotDone())))
        presence->reopen();
    return false;
}

// Reads and checks every row of the sheet on a worker, then appends the
// cards to the catalog on it. "Annulla" stops the reading, and nothing is
// added; a file of more than kLargeImport cards asks first; once the
// appending has started it goes to its end, all or nothing under the
// catalog's writer lock, and "Annulla" is greyed out. False, with the
// window's message, when no card was added.
bool ImportWindow::importCards(CardImport &import)
{
    // An empty picker gives −1, which becomes sheet 0.
    const int sheet = std::max(0, ui->cboFoglio->currentIndex());
    const QString catalogFile = m_catalogFile;
    // The worker has the reader while it works; the window has it back after.
    std::unique_ptr<SheetReader> reader = std::move(m_reader);
    bool selected = false;
    bool read = false;
    bool cancelled = false;
    bool declined = false;
    bool appended = false;
    ProgressWindow::Outcome outcome;
    m_working = true;
    {
        ProgressWindow progress(this, kImporting);
        // Shows the rows read so far, grouped by the locale's digit separators.
        connect(&progress, &ProgressWindow::reported, &progress, [&progress](qint64 rows) {
            progress.setText(kImporting + QStringLiteral("\nRighe lette: %L1").arg(rows));
        });
        outcome = progress.runOnWorker([&](const ProgressWindow::Report &report) {
            selected = reader->selectSheet(sheet);
            read = selected && import.read(*reader, [&report](qint64 rows) { return report(rows, 0); });
        });
        cancelled = progress.cancelled();
        // Appending happens only when the reading finished, was not cancelled, found no problems
        // and produced at least one card.
        const bool ready = outcome == ProgressWindow::Outcome::Done && !cancelled && read && import.problemCount() == 0
            && import.cardCount() > 0;
        if (ready && import.cardCount() > largeImport()) {
            // Hidden so the question is not shown behind the progress window.
            progress.hide();
            declined = !MessageBox::confirm(this, largeImportMessage(import.cardCount()));
        }
        if (ready && !declined) {
            progress.setText(kAppending);
            progress.setCancellable(false);
            outcome = progress.runOnWorker([&](const ProgressWindow::Report &) {
                CatalogFile catalog(catalogFile);
                // Success needs both opening for writing and a non-zero count from append; close
                // is called either way.
                appended = catalog.open(CatalogFile::Mode::Write) && import.append(catalog) != 0;
                catalog.close();
            });
        }
    }
    m_working = false;
    // The reader comes back before any message, so the error text below comes from it and the
    // window can read other sheets afterwards.
    m_reader = std::move(reader);
    // The order matters: stops and cancels come before the findings, so a stopped import clears
    // the lists, while a declined large import still lists its problems and notes.
    if (outcome != ProgressWindow::Outcome::Done) {
        showFindings(nullptr);
        MessageBox::warning(this, outcome == ProgressWindow::Outcome::OutOfMemory ? kNoMemoryToImport : kImportStopped);
        return false;
    }
    if (cancelled) {
        ui->panInfo->setText(kImportCancelled);
        return false;
    }
    // A read that returned false while the reader has no error text is not a read failure; it
    // falls through to the checks below.
    if (!selected || (!read && !m_reader->errorString().isEmpty())) {
        warnUnreadable(*m_reader);
        return false;
    }
    showFindings(&import);
    if (import.problemCount() > 0) {
        MessageBox::warning(this, problemsMessage(import.problemCount()));
        return false;
    }
    if (import.cardCount() == 0) {
        MessageBox::information(this, kNoCards);
        return false;
    }
    if (declined) {
        ui->panInfo->setText(kImportCancelled);
        return false;
    }
    if (!appended) {
        MessageBox::error(this, CatalogTexts::accessFailure());
        return false;
    }
    return true;
}

// The problems of the last import and, apart, its notes; none before one.
void ImportWindow::showFindings(const CardImport *import)
{
    // Stands in for the lists when there is no import, so both lists are emptied.
    static const QList<CardImport::Problem> none;
    const qint64 problems = import ? import->problemCount() : 0;
    const qint64 notes = import ? import->noteCount() : 0;
    // The header is passed so each line can name its column.
    showList(ui->lstProblemi, import ? import->problems() : none, problems, m_header, QStringLiteral("… e altri %1."));
    showList(ui->lstNote, import ? import->notes() : none, notes, m_header, QStringLiteral("… e altre %1."));
    ui->lblProblemi->setText(problems == 0 ? QStringLiteral("Problemi trovati nel file: nessuno")
                                           : QStringLiteral("Problemi trovati nel file: %1").arg(problems));
    ui->lblNote->setText(notes == 0 ? QStringLiteral("Note sul file: nessuna")
                                    : QStringLiteral("Note sul file: %1").arg(notes));
}

void ImportWindow::cmdSalvaComeClick()
{
    const QString name = QFileInfo(m_catalogFile).completeBaseName();
    // Suggests the catalog's base name with the .xlsx extension.
    const QString path = FileDialog::getSaveFileName(this, QStringLiteral("Salva le schede come"), Sheets::saveFilter(),
                                                     name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // The writer puts the file in place only when it finishes: a save
    // cancelled, failed or stopped by an exception leaves no file, and a
    // file already there as it was.
    std::unique_ptr<SheetWriter> writer = Sheets::writer(Sheets::formatOf(path));
    const QString catalogFile = m_catalogFile;
    QString error;
    bool written = false;
    bool cancelled = false;
    ProgressWindow::Outcome outcome;
    m_working = true;
    {
        ProgressWindow progress(this, kSaving);
        outcome = progress.runOnWorker([&](const ProgressWindow::Report &report) {
            written = CardRows::write(catalogFile, *writer, path, &error, report);
        });
        cancelled = progress.cancelled();
    }
    m_working = false;
    // The writer is destroyed here on the window's thread, after the worker has finished and
    // before any message.
    writer.reset();
    if (outcome != ProgressWindow::Outcome::Done) {
        MessageBox::warning(this, outcome == ProgressWindow::Outcome::OutOfMemory ? kNoMemoryToSave : kSaveStopped);
        return;
    }
    // A cancel counts only when nothing was written; a cancel that came too late still ends with
    // the success message.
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
    // Walks from the widget under the pointer up to the window; the first status tip found is
    // shown.
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty()) {
            ui->panInfo->setText(w->statusTip());
            return;
        }
    }
    // Only the window and its background areas empty the line; any other widget without a tip
    // leaves the current text.
    if (!under || under == this || under == ui->panContainer || under == ui->shpSfondo || under == ui->shpInfo)
        ui->panInfo->clear();
}
