/*
 * Builds the overview dialog. The constructor binds the five table views to their models and sets
 * their look. The first show the program asks for reads the catalog on a worker behind a progress
 * window, and closes the dialog again if the read fails or is stopped. A successful read keeps the
 * figures in m_figures and moves the card rows into the cards model; showFigures then fills the
 * labels, the group tables and the charts from m_figures. A header click sorts the rows on a
 * worker and installs the new order, and a double click reads the card again from the file by its
 * position and emits cardChosen. Print, album and save work from the figures, labels and models
 * already filled.
 */
#include "overview/OverviewWindow.h"

#include "ui_OverviewWindow.h"

#include "desktop/BusyCursor.h"
#include "desktop/ButtonKeys.h"
#include "desktop/Clock.h"
#include "desktop/FileDialog.h"
#include "desktop/Formats.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/ProgressWindow.h"
#include "desktop/WindowFrame.h"
#include "overview/OverviewReport.h"

#include "overview/AlbumPagesWindow.h"
#include "overview/OverviewModels.h"
#include "overview/QuoteValue.h"
#include "print/Report.h"
#include "search/ResultLine.h"
#include "sheets/Sheets.h"
#include "storage/CatalogFile.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QShowEvent>

namespace {

const QString kReadingCatalog = QStringLiteral("Lettura delle schede in corso...");
const QString kSortingCards = QStringLiteral("Ordinamento delle schede in corso...");
const QString kSavingTable = QStringLiteral("Salvataggio della tabella in corso...");
const QString kCatalogUnreadable = QStringLiteral("Attenzione: il catalogo non può essere letto.");
const QString kTableNotSaved
    = QStringLiteral("Attenzione: il sistema non permette di salvare la tabella." PARAGRAPH_LFCR
                     "Accertarsi che il file non sia aperto in un altro programma e che la "
                     "cartella permetta di scrivere.");

// Height of every table row, in pixels; setUpTable makes it both the minimum and the default, so
// every row stays exactly this tall.
constexpr int kTableRowHeight = 21;

// One bar per group, in the groups' order, each as long as the group's card count; the same list
// feeds the window's charts and the printed page.
QList<BarChart::Bar> barsOf(const QList<CollectionFigures::Group> &groups)
{
    QList<BarChart::Bar> bars;
    for (const CollectionFigures::Group &group : groups)
        bars.append({ group.label, group.cards });
    return bars;
}

// The table a page of the window shows, as rows of texts for a sheet.
QList<SheetWriter::Column> columnsOf(const QAbstractItemModel &model, const QTableView &view)
{
    QList<SheetWriter::Column> columns;
    // Each column's header text with its current width on screen, so the sheet's columns follow
    // any widths the user has dragged.
    for (int c = 0; c < model.columnCount(); ++c)
        columns.append({ model.headerData(c, Qt::Horizontal).toString(), view.columnWidth(c) });
    return columns;
}

} // namespace

// The models take the window as parent, so Qt deletes them with it. The names are trimmed once
// here, and every later read, print and save uses them as they are.
OverviewWindow::OverviewWindow(QWidget *opener, const QString &catalogFile, const QString &catalogName)
    : QDialog(opener)
    , ui(std::make_unique<Ui::OverviewWindow>())
    , m_catalogFile(Text::trimmed(catalogFile))
    , m_catalogName(Text::trimmed(catalogName))
    , m_unread(new OverviewModels::UnreadModel(this))
    , m_countries(new OverviewModels::GroupsModel(QStringLiteral("Stato emittente"), this))
    , m_decades(new OverviewModels::GroupsModel(QStringLiteral("Decennio"), this))
    , m_catalogues(new OverviewModels::GroupsModel(QStringLiteral("Catalogo"), this))
    , m_cards(new OverviewModels::CardsModel(this))
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    ui->lblCatalogo->setText(QStringLiteral("Catalogo: %1").arg(m_catalogName));
    ui->grdDaCorreggere->setModel(m_unread);
    ui->grdStati->setModel(m_countries);
    ui->grdDecenni->setModel(m_decades);
    ui->grdCataloghi->setModel(m_catalogues);
    ui->grdSchede->setModel(m_cards);
    // All five tables get the same row and selection setup before their own widths are set below.
    for (QTableView *table : { ui->grdDaCorreggere, ui->grdStati, ui->grdDecenni, ui->grdCataloghi, ui->grdSchede })
        setUpTable(table);
    ui->grdDaCorreggere->setColumnWidth(0, 80);
    ui->grdDaCorreggere->setColumnWidth(1, 380);
    ui->grdDaCorreggere->setColumnWidth(2, 150);
    for (QTableView *table : { ui->grdStati, ui->grdDecenni, ui->grdCataloghi }) {
        table->setColumnWidth(0, 150);
        table->setColumnWidth(1, 70);
        table->setColumnWidth(2, 95);
    }
    // One width per OverviewRows column, in enum order. The array's size is ColumnCount, so a
    // column added to that enum needs a width added here too.
    static const int cardWidths[OverviewRows::ColumnCount] = { 100, 120, 60, 110, 110, 200, 90, 80 };
    for (int c = 0; c < OverviewRows::ColumnCount; ++c)
        ui->grdSchede->setColumnWidth(c, cardWidths[c]);
    // A click on a header sorts by its column, on a worker: half a million
    // rows take about a second.
    QHeaderView *header = ui->grdSchede->horizontalHeader();
    // Section -1 shows no arrow at first, which matches rows in file order until the first header
    // click.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(true);
    header->setSectionsClickable(true);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &OverviewWindow::sortCards);
    connect(ui->grdDaCorreggere, &QTableView::doubleClicked, this, &OverviewWindow::openCard);
    connect(ui->grdSchede, &QTableView::doubleClicked, this, &OverviewWindow::openCard);

    new HintLine(this, [this](QWidget *under) { updateHint(under); });
    connect(ui->cmdAlbum, &QAbstractButton::clicked, this, &OverviewWindow::cmdAlbumClick);
    connect(ui->cmdStampa, &QAbstractButton::clicked, this, &OverviewWindow::cmdStampaClick);
    connect(ui->cmdSalva, &QAbstractButton::clicked, this, &OverviewWindow::cmdSalvaClick);
    connect(ui->cmdGuida, &QAbstractButton::clicked, this, &OverviewWindow::helpRequested);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &QDialog::reject);
    ButtonKeys::attach(this,
                       { { QKeySequence(Qt::Key_Escape), ui->cmdEsci }, { QKeySequence(Qt::Key_F1), ui->cmdGuida } });
    ButtonKeys::hintsAsTooltips(this);
}

OverviewWindow::~OverviewWindow() = default;

void OverviewWindow::setUpTable(QTableView *table)
{
    // Fixed row heights let the view place any of 500,000 rows without
    // measuring the others.
    QHeaderView *rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(kTableRowHeight);
    rows->setDefaultSectionSize(kTableRowHeight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void OverviewWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the program asks for reads the catalog. Spontaneous shows come from the window
    // system, for example on restoring a minimised window, and would otherwise read the whole
    // catalog again.
    if (!event->spontaneous())
        FormShow();
}

void OverviewWindow::FormShow()
{
    // Stopped or unreadable, the figures would be those of part of the
    // catalog: the window closes and the user is back where it opened.
    if (!readCatalog()) {
        // Queued, so the reject runs after the show event has returned, from the dialog's event
        // loop, and not from inside the event.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    showFigures();
}

bool OverviewWindow::readCatalog()
{
    // The worker fills these locals, and they move into the members only on success, so a failed
    // or stopped read leaves the window's figures and rows untouched.
    CollectionFigures figures;
    OverviewRows rows;
    bool read = false;
    bool cancelled = false;
    {
        ProgressWindow progress(this, kReadingCatalog);
        const QString path = m_catalogFile, name = m_catalogName;
        progress.runOnWorker([&](const ProgressWindow::Report &report) {
            read = CollectionFigures::read(path, name, figures, &rows, report);
        });
        // Read once the worker is done, before the progress window goes away at the end of the
        // block.
        cancelled = progress.cancelled();
    }
    if (!read) {
        // A stop by the user is no error, so it gets no message; either way the caller closes the
        // window.
        if (!cancelled)
            MessageBox::warning(this, kCatalogUnreadable);
        return false;
    }
    m_figures = std::move(figures);
    // The rows move into the model whole; from then on the model owns them and the views read them
    // through it.
    m_cards->setRows(std::move(rows));
    return true;
}

void OverviewWindow::showFigures()
{
    const CollectionFigures &f = m_figures;
    ui->lblSchede->setText(Formats::count(f.cards));
    ui->lblMancolista->setText(Formats::count(f.wanted));
    ui->lblConFoto->setText(Formats::count(f.withPhoto));
    ui->lblValore->setText(QuoteValue::format(f.collectionCents));
    ui->lblValoreMancolista->setText(QuoteValue::format(f.wantedCents));
    ui->lblSenzaQuotazione->setText(Formats::count(f.withoutValue));
    // With no unread quotations the label holds a sentence instead of a count, which is why
    // cmdStampaClick does not read the count from this label.
    ui->lblDaCorreggere->setText(f.unread.isEmpty()
                                     ? QStringLiteral("Tutte le quotazioni sono importi in euro.")
                                     : QStringLiteral("Quotazioni non sommate (in lire o senza un importo): %1")
                                           .arg(Formats::count(f.unread.size())));
    m_unread->setCards(f.unread);
    m_countries->setGroups(f.byCountry);
    m_decades->setGroups(f.byDecade);
    m_catalogues->setGroups(f.byCatalogue);
    ui->chtStati->setBars(QStringLiteral("Schede per stato emittente"), barsOf(f.byCountry));
    ui->chtDecenni->setBars(QStringLiteral("Schede per decennio di emissione"), barsOf(f.byDecade));
    ui->chtCataloghi->setBars(QStringLiteral("Schede per catalogo"), barsOf(f.byCatalogue));
}

void OverviewWindow::sortCards(int column, Qt::SortOrder order)
{
    // Rejects the -1 the header reports when no section is sorted, and any index past the enum,
    // before anything is read.
    if (column < 0 || column >= OverviewRows::ColumnCount)
        return;
    std::vector<quint32> sorted;
    {
        ProgressWindow progress(this, kSortingCards);
        // Not cancellable, because the worker's result is always installed below and so the sort
        // must run to its end.
        progress.setCancellable(false);
        // A read-only reference: the views go on showing the old order until setOrder below
        // installs the new one.
        const OverviewRows &rows = m_cards->rows();
        progress.runOnWorker([&](const ProgressWindow::Report &) { sorted = rows.sortedOrder(column, order); });
    }
    m_cards->setOrder(std::move(sorted));
}

void OverviewWindow::openCard(const QModelIndex &index)
{
    // The position comes from the row's PositionRole; a value below 1, or a file that will not
    // open or read, does nothing and leaves the window open.
    const qint64 position = index.data(OverviewModels::PositionRole).toLongLong();
    TSchedaFrancobollo card;
    {
        // The file is opened only for this read and is closed at the end of the block, before the
        // signal goes out.
        CatalogFile file(m_catalogFile);
        if (position < 1 || !file.open(CatalogFile::Mode::Read) || !file.read(position, card))
            return;
    }
    // The card is read fresh from the file, so the line follows its contents now and not what the
    // overview read when it opened.
    emit cardChosen(position, ResultLine::text(card));
    accept();
}

// The figures and the charts on one page, shown in the preview first; the
// preview's own button prints them.
void OverviewWindow::cmdStampaClick()
{
    OverviewReport::Page page;
    page.catalogName = m_catalogName;
    // Most figures are taken just as the labels show them, already formatted by showFigures.
    page.cards = ui->lblSchede->text();
    page.wanted = ui->lblMancolista->text();
    page.withPhoto = ui->lblConFoto->text();
    page.value = ui->lblValore->text();
    page.wantedValue = ui->lblValoreMancolista->text();
    // Formatted from the figures, because lblDaCorreggere may hold a whole sentence and not just
    // the number.
    page.unread = Formats::count(m_figures.unread.size());
    page.byCountry = barsOf(m_figures.byCountry);
    page.byDecade = barsOf(m_figures.byDecade);
    page.byCatalogue = barsOf(m_figures.byCatalogue);
    Report report(OverviewReport::templatePath());
    OverviewReport::fill(report, page, Clock::now());
    report.showPreview(this);
}

// The photos of chosen cards in album pages: the window asks which cards
// and how many a page, and shows them in the preview.
void OverviewWindow::cmdAlbumClick()
{
    // Runs modally and is given only the catalog's path and name, not the rows or figures read
    // here.
    AlbumPagesWindow album(this, m_catalogFile, m_catalogName);
    album.exec();
}

// The table of the page in view, as the user sees it (sorted as shown),
// through the spreadsheet writers: a file replaced only once whole.
void OverviewWindow::cmdSalvaClick()
{
    QWidget *page = ui->tabPagine->currentWidget();
    // Any page not listed falls back to the table of unread quotations.
    QTableView *table = page == ui->pagStati ? ui->grdStati
        : page == ui->pagDecenni             ? ui->grdDecenni
        : page == ui->pagCataloghi           ? ui->grdCataloghi
        : page == ui->pagSchede              ? ui->grdSchede
                                             : ui->grdDaCorreggere;
    // The suggested name is the catalog file's base name and the tab's text: catalog
    // "D:/Coll/Italia.cat" on a tab "Stati" gives "Italia - Stati.xlsx".
    const QString name = QFileInfo(m_catalogFile).completeBaseName() + QStringLiteral(" - ")
        + ui->tabPagine->tabText(ui->tabPagine->currentIndex());
    const QString path
        = FileDialog::getSaveFileName(this, QStringLiteral("Salva la tabella come"), Sheets::saveFilter(),
                                      name + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    if (path.isEmpty())
        return;
    // The format follows the path the user chose, not the suggested ".xlsx".
    const Sheets::Format format = Sheets::formatOf(path);
    const QAbstractItemModel &model = *table->model();
    std::unique_ptr<SheetWriter> writer = Sheets::writer(format);
    // A failed open leaves written false, so the loop below writes nothing, finish is skipped and
    // the warning is shown.
    bool written = writer->open(path, columnsOf(model, *table));
    bool cancelled = false;
    {
        // The rows are texts the model already holds: the window's thread
        // writes them, reporting as it goes.
        ProgressWindow progress(this, kSavingTable);
        const int rows = model.rowCount();
        QStringList cells;
        for (int r = 0; written && r < rows; ++r) {
            cells.clear();
            for (int c = 0; c < model.columnCount(); ++c)
                cells.append(model.index(r, c).data().toString());
            // Progress is reported every 1024 rows, starting at row 0: 3000 rows report at 0, 1024
            // and 2048. A false from step ends the loop just as a failed write does, and cancelled
            // tells the two apart afterwards.
            written = writer->writeRow(cells) && (r % 1024 != 0 || progress.step(r, rows));
        }
        cancelled = progress.cancelled();
        // finish runs only after every row was written and nothing was stopped.
        written = written && !cancelled && writer->finish();
    }
    // A save stopped or failed leaves no file, and a file already there as
    // it was: the writer puts the file in place only when it finishes.
    writer.reset();
    if (cancelled)
        return;
    if (!written) {
        MessageBox::warning(this, kTableNotSaved);
        return;
    }
    MessageBox::information(
        this, QStringLiteral("La tabella è stata salvata nel file %1.").arg(QDir::toNativeSeparators(path)));
}

void OverviewWindow::updateHint(QWidget *under)
{
    HintLine::showStatusTip(ui->panInfo, this, under, { ui->panContainer, ui->shpSfondo, ui->shpInfo });
}
