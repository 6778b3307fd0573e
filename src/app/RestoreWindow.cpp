/*
 * Shows what a backup file holds before the caller restores it. The constructor fills the labels
 * from the BackupContents and counts the photo and attachment entries by folder prefix.
 * fillCatalogs builds the table of top-level ".fil" entries and reports whether any of them is in
 * use in another copy of the program; that answer picks the sentence that completes the warning.
 * The buttons only accept or reject the dialog, and nothing here reads or writes the backup.
 */
#include "app/RestoreWindow.h"

#include "ui_RestoreWindow.h"

#include "desktop/ButtonKeys.h"
#include "desktop/Formats.h"
#include "desktop/HintLine.h"
#include "desktop/WindowFrame.h"
#include "storage/AttachmentFolder.h"
#include "storage/CatalogList.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/TSchedaFrancobollo.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

namespace {

// The %1 is filled by exactly one of the two sentences below, chosen by whether fillCatalogs
// marked a catalog in use.
const QString kRestoreWarning = QStringLiteral(
    "Prima di ripristinare, la collezione com'è ora viene salvata in una copia di sicurezza accanto a questa, "
    "così il ripristino si può annullare. I file della copia prendono il posto di quelli con lo stesso nome, "
    "e la password di accesso torna quella della copia. %1");
const QString kNoneInUse = QStringLiteral("Un catalogo aperto in un'altra copia del programma non viene sostituito.");
const QString kSomeInUse
    = QStringLiteral("I cataloghi in rosso sono in uso in un'altra copia del programma: non saranno sostituiti.");
const QString kInUse = QStringLiteral(" (in uso)");
const QString kInUseTip = QStringLiteral("%1: in uso in un'altra copia del programma, non sarà sostituito.");

QString dateAndTime(const QDateTime &when)
{
    // Converted to local time first, so both the date and the hh:mm follow the user's clock rather
    // than the stored zone.
    const QDateTime local = when.toLocalTime();
    return Formats::shortDate(local.date()) + local.time().toString(QStringLiteral(" hh:mm"));
}

// The name of a folder of the program folder, as a backup's entries start.
QString entryFolder(const QString &folder)
{
    // Only the last component counts: a folder ".../A" gives "A/". The trailing slash keeps a
    // sibling such as "AB/x" from matching.
    return QDir(folder).dirName() + u'/';
}

// Counts every entry whose name starts with that prefix, files in nested subfolders included. With
// no entries, or none under the folder, the count is 0.
qint64 entriesIn(const BackupContents &contents, const QString &folder)
{
    const QString prefix = entryFolder(folder);
    qint64 n = 0;
    for (const BackupEntry &entry : contents.entries)
        n += entry.name.startsWith(prefix) ? 1 : 0;
    return n;
}

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    return item;
}

} // namespace

RestoreWindow::RestoreWindow(QWidget *opener, const BackupContents &contents, const QString &backupFile)
    : QDialog(opener)
    , ui(std::make_unique<Ui::RestoreWindow>())
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    // The hint line calls back with the widget under the pointer, and updateHint decides what
    // panInfo shows.
    new HintLine(this, [this](QWidget *under) { updateHint(under); });
    connect(ui->cmdRipristina, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(ui->cmdAnnulla, &QAbstractButton::clicked, this, &QDialog::reject);
    ButtonKeys::escapeCloses(this, ui->cmdAnnulla);

    QString made = QStringLiteral("Copia di sicurezza del ") + dateAndTime(contents.made);
    // The version is added only when the backup recorded one, giving e.g. "Copia di sicurezza del
    // <date> hh:mm, Velbano <version>".
    if (!contents.version.isEmpty())
        made += QStringLiteral(", Velbano ") + contents.version;
    ui->lblCopia->setText(made);
    ui->lblFile->setText(QDir::toNativeSeparators(backupFile));
    ui->lblFile->setToolTip(ui->lblFile->text());
    ui->lblFoto->setText(QStringLiteral("Foto: ") + Formats::count(entriesIn(contents, PhotoStore::folder())));
    ui->lblAllegati->setText(QStringLiteral("Allegati: ")
                             + Formats::count(entriesIn(contents, AttachmentFolder::folder())));
    // Called before the warning is set, because its return value chooses the warning's last
    // sentence.
    const bool inUse = fillCatalogs(contents);
    ui->lblAvviso->setText(kRestoreWarning.arg(inUse ? kSomeInUse : kNoneInUse));
}

RestoreWindow::~RestoreWindow() = default;

void RestoreWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ui->cmdRipristina->setFocus();
}

bool RestoreWindow::fillCatalogs(const BackupContents &contents)
{
    QTableWidget *table = ui->tblCataloghi;
    table->setColumnCount(3);
    table->setHorizontalHeaderLabels(
        { QStringLiteral("Catalogo"), QStringLiteral("Schede"), QStringLiteral("Ultima modifica") });
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(21);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setColumnWidth(1, 90);
    table->setColumnWidth(2, 140);
    QList<BackupEntry> catalogs;
    for (const BackupEntry &entry : contents.entries) {
        // Only top-level entries count as catalogs, since a name with '/' lies in a subfolder. The
        // extension check ignores case, so "A.FIL" qualifies.
        if (!entry.name.contains(u'/') && entry.name.endsWith(QLatin1String(".fil"), Qt::CaseInsensitive))
            catalogs.append(entry);
    }
    // The rows are sorted on the full entry names with the comparison CatalogList::lessAZ
    // provides.
    std::sort(catalogs.begin(), catalogs.end(),
              [](const BackupEntry &a, const BackupEntry &b) { return CatalogList::lessAZ(a.name, b.name); });
    table->setRowCount(int(catalogs.size()));
    bool anyInUse = false;
    for (int row = 0; row < catalogs.size(); ++row) {
        const BackupEntry &entry = catalogs[row];
        // Only the last extension is dropped: "a.b.fil" shows as "a.b".
        QTableWidgetItem *name = cell(QFileInfo(entry.name).completeBaseName(), Qt::AlignLeft);
        // Named before the restore starts, as the final message names it.
        if (BackupReader::catalogInUse(ProgramFolder::path() + entry.name)) {
            // The tooltip is built from the plain name, before " (in uso)" is appended to the
            // text.
            name->setToolTip(kInUseTip.arg(name->text()));
            name->setText(name->text() + kInUse);
            name->setForeground(QColor(Qt::red));
            anyInUse = true;
        }
        table->setItem(row, 0, name);
        // The card count is the entry size divided by one record's size. Integer division means a
        // trailing partial record is not counted.
        table->setItem(row, 1, cell(Formats::count(entry.size / TSchedaFrancobollo::Size), Qt::AlignRight));
        table->setItem(row, 2, cell(dateAndTime(entry.modified), Qt::AlignLeft));
    }
    // True if at least one row was marked in use; false when there are no catalogs at all.
    return anyInUse;
}

void RestoreWindow::updateHint(QWidget *under)
{
    // Forwards the widget under the pointer to HintLine::showStatusTip, with panInfo as the target
    // and panContainer, shpSfondo and shpInfo handed along.
    HintLine::showStatusTip(ui->panInfo, this, under, { ui->panContainer, ui->shpSfondo, ui->shpInfo });
}
