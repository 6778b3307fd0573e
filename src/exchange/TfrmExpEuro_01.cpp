#include "exchange/TfrmExpEuro_01.h"

#include "ui_TfrmExpEuro_01.h"

#include "desktop/ButtonKeys.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/ProgressWindow.h"
#include "desktop/TMisc.h"
#include "desktop/WindowFrame.h"
#include "exchange/CatalogGridModel.h"
#include "exchange/ExportSheet.h"
#include "exchange/ImportWindow.h"
#include "exchange/StorableCells.h"
#include "storage/Text.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QShowEvent>

namespace {

const QString kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di schede presenti in "
    "archivio." PARAGRAPH_CRLF "Si vuole esportare i dati adesso?");
const QString kAskOpen = QStringLiteral("Le schede in archivio sono state esportate con successo." PARAGRAPH_CRLF
                                        "Si vuole aprire il file di Excel?");
const QString kExportFailure = QStringLiteral("Attenzione: il sistema non permette di esportare i dati." PARAGRAPH_LFCR
                                              "Accertarsi che il file di Excel non sia già aperto.");

constexpr int kRowHeight = 21;

} // namespace

TfrmExpEuro_01::TfrmExpEuro_01(QWidget *catalogWindow, const QString &catalogFile)
    : QDialog(catalogWindow)
    , ui(std::make_unique<Ui::TfrmExpEuro_01>())
    , m_grid(new CatalogGridModel(this))
    , m_catalogFile(Text::trimmed(catalogFile))
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    setUpGrid();
    new HintLine(this, [this](QWidget *under) { updateHint(under); });

    connect(ui->cmdEsporta, &QAbstractButton::clicked, this, &TfrmExpEuro_01::cmdEsportaClick);
    connect(ui->cmdImporta, &QAbstractButton::clicked, this, &TfrmExpEuro_01::cmdImportaClick);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &TfrmExpEuro_01::cmdEsciClick);
    connect(ui->cmdGuida, &QAbstractButton::clicked, this, &TfrmExpEuro_01::helpRequested);
    connect(ui->cmdPanoramica, &QAbstractButton::clicked, this, &TfrmExpEuro_01::overviewRequested);
    ButtonKeys::attach(this,
                       { { QKeySequence(Qt::Key_Escape), ui->cmdEsci }, { QKeySequence(Qt::Key_F1), ui->cmdGuida } });
    ButtonKeys::hintsAsTooltips(this);
}

TfrmExpEuro_01::~TfrmExpEuro_01() = default;

void TfrmExpEuro_01::setUpGrid()
{
    QTableView *grid = ui->grdRecords;
    grid->setModel(m_grid);
    grid->setItemDelegate(new StorableCells(grid));
    // Fixed row heights let the view place any of 100,000 rows without
    // measuring the others.
    QHeaderView *rows = grid->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(kRowHeight);
    rows->setDefaultSectionSize(kRowHeight);
    for (int column = 0; column < CatalogGridModel::ColumnCount; ++column)
        grid->setColumnWidth(column, CatalogGridModel::column(column).width);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->setAlternatingRowColors(true);
    grid->setWordWrap(false);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed);
}

void TfrmExpEuro_01::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmExpEuro_01::FormShow()
{
    fillGrid();
}

void TfrmExpEuro_01::fillGrid()
{
    ProgressWindow progress(this, QStringLiteral("Lettura delle schede in corso..."));
    const bool filled
        = m_grid->fill(m_catalogFile, [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
    // Stopped, the grid would lack cards and export only some: the window
    // closes and the user is back where the export began. The catalog file
    // is only read, so nothing else needs undoing.
    if (!filled)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void TfrmExpEuro_01::updateHint(QWidget *under)
{
    // The buttons show their hint; the window, its panel, the grid
    // and the two bands empty the line; the pictures and the line itself
    // leave it as it is.
    if (under == ui->cmdEsporta || under == ui->cmdImporta || under == ui->cmdPanoramica || under == ui->cmdGuida
        || under == ui->cmdEsci) {
        ui->panInfo->setText(under->statusTip());
        return;
    }
    const bool background = !under || under == this || under == ui->panContainer || under == ui->shpInfo
        || under == ui->shpSfondo || under == ui->grdRecords || ui->grdRecords->isAncestorOf(under);
    if (background)
        ui->panInfo->clear();
}

void TfrmExpEuro_01::cmdEsportaClick()
{
    // A cell refused for its characters keeps the export from starting.
    if (!commitTyping())
        return;
    if (!MessageBox::confirm(this, kAskExport))
        return;
    bool cancelled = false;
    if (!writeExportFile(&cancelled)) {
        if (!cancelled)
            MessageBox::plain(this, kExportFailure);
        return;
    }
    if (MessageBox::confirm(this, kAskOpen))
        TMisc::Open(u'"' + QDir::toNativeSeparators(ExportSheet::filePath()) + u'"');
}

bool TfrmExpEuro_01::commitTyping()
{
    // The picture buttons take no focus, so a cell may still be open for
    // typing: what it shows is what gets written.
    QTableView *grid = ui->grdRecords;
    const QModelIndex cell = grid->currentIndex();
    QWidget *editor = grid->indexWidget(cell);
    if (!editor)
        return true;
    auto *cells = static_cast<StorableCells *>(grid->itemDelegate());
    cells->setModelData(editor, m_grid, cell);
    return cells->lastAccepted();
}

bool TfrmExpEuro_01::writeExportFile(bool *cancelled)
{
    QFile file(ExportSheet::filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    ProgressWindow progress(this, QStringLiteral("Esportazione delle schede in corso..."));
    const bool written
        = ExportSheet::write(file, *m_grid,
                             [&progress](qint64 done, qint64 total) { return progress.step(done, total); })
        && file.flush();
    file.close();
    // A cancelled export leaves no half-written file behind.
    *cancelled = progress.cancelled();
    if (*cancelled)
        file.remove();
    return written;
}

// The import window; cards it adds show in the grid when it closes.
void TfrmExpEuro_01::cmdImportaClick()
{
    ImportWindow window(this, m_catalogFile);
    window.exec();
    if (window.cardsAdded() > 0)
        fillGrid();
}

void TfrmExpEuro_01::cmdEsciClick()
{
    close();
}
