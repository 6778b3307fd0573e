/*
 * The want-list window, over a catalog file given by its catalog window. Each showing refills the
 * inherited result list from CardScan::wantList, and a double-click opens the selected card.
 * "Stampa" prints that list as a summary. The two fair-list buttons both go through readFairList,
 * which reads WantListRows on a worker behind a progress window and stops on a cancel, an
 * unreadable catalog or an empty list. After it, printing fills a WantListReport shown in the
 * preview, and saving asks for a file and writes it through WantListSheet with a writer for the
 * chosen format.
 */
#include "wantlist/TfrmMancolista_Euro_01.h"

#include "ui_TfrmMancolista_Euro_01.h"

#include "desktop/Clock.h"
#include "desktop/FileDialog.h"
#include "desktop/MessageBox.h"
#include "desktop/ProgressWindow.h"
#include "print/Report.h"
#include "search/CardScan.h"
#include "search/ResultListView.h"
#include "sheets/Sheets.h"
#include "storage/CatalogList.h"
#include "storage/CatalogTexts.h"
#include "wantlist/WantListReport.h"
#include "wantlist/WantListRows.h"
#include "wantlist/WantListSheet.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Texts of the progress window while the fair list is read and while it is saved.
const QString kFairListReading = QStringLiteral("Lettura della mancolista in corso...");
const QString kFairListSaving = QStringLiteral("Salvataggio della mancolista in corso...");
// Passed to readFairList as `emptyText`, so the message names the action that found no wanted
// card.
const QString kFairListNothingToPrint
    = QStringLiteral("Stampa non applicabile: la mancolista non contiene nessuna scheda.");
const QString kFairListNothingToSave
    = QStringLiteral("Salvataggio non applicabile: la mancolista non contiene nessuna scheda.");

} // namespace

TfrmMancolista_Euro_01::TfrmMancolista_Euro_01(QWidget *catalogWindow, const QString &catalogFile)
    : CardListWindow(catalogWindow, catalogFile)
    , ui(std::make_unique<Ui::TfrmMancolista_Euro_01>())
{
    // setupUi must run first: it creates the list, find box and button that setUpResultList takes.
    ui->setupUi(this);
    setUpResultList(ui->lstRecords, ui->txtTrova, ui->btnTrova);
    // "Chiudi" only rejects the dialog; nothing is saved on closing.
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->btnStampa, &QAbstractButton::clicked, this, &TfrmMancolista_Euro_01::btnStampaClick);
    connect(ui->btnStampaFiera, &QAbstractButton::clicked, this, &TfrmMancolista_Euro_01::btnStampaFieraClick);
    connect(ui->btnSalvaFiera, &QAbstractButton::clicked, this, &TfrmMancolista_Euro_01::btnSalvaFieraClick);
}

TfrmMancolista_Euro_01::~TfrmMancolista_Euro_01() = default;

void TfrmMancolista_Euro_01::FormShow()
{
    // The previous find and its text are dropped because the lines below replace the ones a find
    // had walked.
    list()->forgetLastFind();
    ui->txtTrova->clear();
    // A catalog that cannot be read shows the lines read until then, without
    // a message.
    ResultLineStore lines;
    // The lines are scanned afresh on every showing, so cards changed in the catalog window since
    // the last showing appear.
    CardScan::wantList(catalogFile(), lines);
    list()->setLines(std::move(lines));
    ui->txtTrova->setFocus();
}

void TfrmMancolista_Euro_01::lstRecordsDblClick()
{
    openSelectedCard(true);
}

void TfrmMancolista_Euro_01::btnStampaClick()
{
    // The on-screen result list goes to the printed summary under this title; the fair list below
    // is read separately from the file.
    printSummary(QStringLiteral("Mancolista francobolli"));
}

QString TfrmMancolista_Euro_01::catalogName() const
{
    // Only the file name, not the folder, decides the catalog's name.
    return CatalogList::catalogName(QFileInfo(catalogFile()).fileName());
}

bool TfrmMancolista_Euro_01::readFairList(WantListRows &rows, const QString &emptyText)
{
    // Taken on the window's thread before the worker starts; the worker's lambda only reads this
    // local.
    const QString path = catalogFile();
    bool read = false;
    bool cancelled = false;
    {
        ProgressWindow progress(this, kFairListReading);
        progress.runOnWorker([&](const ProgressWindow::Report &report) { read = rows.read(path, report); });
        // Read while the progress window still exists.
        cancelled = progress.cancelled();
    }
    // A stopped read is silent; WantListRows::read has already emptied `rows`.
    if (cancelled)
        return false;
    if (!read) {
        MessageBox::plain(this, CatalogTexts::accessFailure());
        return false;
    }
    // Reached only after a successful read, so an empty list here means no card is wanted, not a
    // read failure.
    if (rows.isEmpty()) {
        MessageBox::plain(this, emptyText);
        return false;
    }
    return true;
}

// The pages show in the preview first; its print button prints them.
void TfrmMancolista_Euro_01::btnStampaFieraClick()
{
    WantListRows rows;
    if (!readFairList(rows, kFairListNothingToPrint))
        return;
    // The template gives the page layout; fill sets the texts and prepares the pages with the
    // current time.
    Report report(WantListReport::templatePath());
    WantListReport::fill(report, catalogName(), rows, Clock::now());
    report.showPreview(this);
}

void TfrmMancolista_Euro_01::btnSalvaFieraClick()
{
    WantListRows rows;
    if (!readFairList(rows, kFairListNothingToSave))
        return;
    // The proposed name is the catalog name plus "_Mancolista.xlsx", e.g. "Italia_Mancolista.xlsx"
    // for a catalog named Italia.
    const QString path
        = FileDialog::getSaveFileName(this, QStringLiteral("Salva la mancolista come"), Sheets::saveFilter(),
                                      catalogName() + QStringLiteral("_Mancolista.xlsx"), QStringLiteral("xlsx"));
    // An empty path is the dialog cancelled: nothing is written.
    if (path.isEmpty())
        return;
    // The writer puts the file in place only when it finishes: a save
    // cancelled or failed leaves a file already there as it was.
    std::unique_ptr<SheetWriter> writer = Sheets::writer(Sheets::formatOf(path));
    QString error;
    bool written = false;
    bool cancelled = false;
    {
        ProgressWindow progress(this, kFairListSaving);
        progress.runOnWorker([&](const ProgressWindow::Report &report) {
            written = WantListSheet::write(rows, *writer, path, &error, report);
        });
        cancelled = progress.cancelled();
    }
    // The writer is released after the worker has finished and before any message is shown.
    writer.reset();
    // A cancel that came after the write had already succeeded still ends in the success message
    // below; only an unfinished write returns silently.
    if (cancelled && !written)
        return;
    if (!written) {
        MessageBox::warning(this, Sheets::saveFailure());
        return;
    }
    // The path is shown with the platform's separators.
    MessageBox::information(
        this, QStringLiteral("La mancolista è stata salvata nel file %1.").arg(QDir::toNativeSeparators(path)));
}
