/*
 * Runs the backup and restore of the program folder as the user sees them: the folder and file
 * dialogs, the questions, the work on a worker thread behind a ProgressWindow, and the closing
 * message. backUp() picks a folder outside the program folder, writes a zip named by date and
 * records it with LastBackup. restore() opens and verifies a zip through a BackupReader and lets
 * RestoreWindow show what it holds. It then writes a zip of the current state before the reader
 * overwrites anything, so a restore can be undone from that file. Both work on a BackupScope that
 * scope() builds afresh on each call.
 */
#include "app/BackupFlow.h"

#include "app/LastBackup.h"
#include "app/PasswordStore.h"
#include "app/RestoreWindow.h"
#include "desktop/Clock.h"
#include "desktop/FileDialog.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/ProgressWindow.h"
#include "desktop/SystemPaths.h"
#include "exchange/ExportSheet.h"
#include "storage/AttachmentFolder.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace BackupFlow {
namespace {

// Dialog titles and progress texts. The messages below take their details through %1 and %2, and
// PARAGRAPH_CRLF is joined to the literals beside it to break paragraphs inside the message box.
const QString kChooseFolder = QStringLiteral("Cartella della copia di sicurezza");
const QString kChooseBackup = QStringLiteral("Ripristina da una copia di sicurezza");
const QString kBackupFilter = QStringLiteral("Copie di sicurezza di Velbano (*.zip)");
const QString kWriting = QStringLiteral("Copia di sicurezza della collezione in corso...");
const QString kWritingBefore = QStringLiteral("Copia di sicurezza della collezione com'è ora...");
const QString kOpening = QStringLiteral("Lettura della copia di sicurezza in corso...");
const QString kChecking = QStringLiteral("Controllo della copia di sicurezza in corso...");
const QString kRestoring = QStringLiteral("Ripristino della collezione in corso...");
const QString kChooseBeforeFolder
    = QStringLiteral("Cartella in cui salvare la collezione com'è ora, prima del ripristino");
const QString kInsideProgramFolder = QStringLiteral(
    "Attenzione: la copia di sicurezza non può essere salvata nella cartella del programma." PARAGRAPH_CRLF
    "Scegliere un'altra cartella, meglio se su un altro disco o su una chiavetta USB.");
// %1 is the bare file name of the backup for today that is already in the chosen folder.
const QString kReplaceToday = QStringLiteral(
    "Attenzione: nella cartella c'è già una copia di sicurezza di oggi, %1." PARAGRAPH_CRLF "Si vuole sostituirla?");
// %1 is the full target path in native separators.
const QString kWritten = QStringLiteral("La copia di sicurezza della collezione è stata salvata nel file:\r\n%1");
const QString kNotWritten
    = QStringLiteral("Attenzione: la copia di sicurezza non è stata salvata." PARAGRAPH_CRLF "%1");
const QString kRefused = QStringLiteral("Attenzione: il file non può essere ripristinato." PARAGRAPH_CRLF "%1");
// %1 is a nameList() of the files whose contents did not match what the backup records.
const QString kDamaged
    = QStringLiteral("Attenzione: la copia di sicurezza è danneggiata e non può essere ripristinata: questi file non "
                     "corrispondono a quanto la copia dichiara." PARAGRAPH_CRLF "%1");
// Shown when the backup of the current state fails. At that point the restore has not touched any
// file; %1 is the writer's error.
const QString kNotBackedUpBefore = QStringLiteral(
    "Attenzione: la collezione com'è ora non può essere salvata prima del ripristino, e il ripristino non è "
    "stato fatto." PARAGRAPH_CRLF "%1" PARAGRAPH_CRLF
    "Copiare il file della copia di sicurezza in una cartella che permetta di "
    "scrivere e ripristinare da lì.");
// %1 is when the backup was made, as local dd/MM/yyyy hh:mm; %2 is the path of the backup taken
// just before the restore.
const QString kRestored
    = QStringLiteral("La collezione è stata ripristinata dalla copia di sicurezza del %1." PARAGRAPH_CRLF
                     "La collezione com'era prima è salvata nel file:\r\n%2");
// This text and the two after it start with a paragraph break because they are only ever appended
// to kWritten or kRestored.
const QString kBusy = QStringLiteral(
    PARAGRAPH_CRLF "Questi cataloghi sono in uso in un'altra copia del programma e non sono stati ripristinati:\r\n%1");
const QString kLeftOutOfBackup = QStringLiteral(PARAGRAPH_CRLF "Questi file non sono nella copia:\r\n%1");
const QString kLeftOutOfRestore
    = QStringLiteral(PARAGRAPH_CRLF "Questi file della copia non sono stati ripristinati:\r\n%1");
// %1 is the reader's error and %2 the backup taken before the restore, so the user knows where the
// earlier state can be got back from.
const QString kNotRestored
    = QStringLiteral("Attenzione: il ripristino non è stato completato." PARAGRAPH_CRLF "%1" PARAGRAPH_CRLF
                     "La collezione com'era prima è salvata nel file:\r\n%2");

// More names than this are summed up, so the box fits on the screen.
constexpr qsizetype kNamesShown = 12;

// Gives lines of the form "- name" in native separators, at most kNamesShown of them. For example,
// 15 names give 12 lines and a last "... e altri 3.". An empty list gives an empty string.
QString nameList(const QStringList &names)
{
    QStringList lines;
    for (qsizetype i = 0; i < names.size() && i < kNamesShown; ++i)
        lines.append(QStringLiteral("- ") + QDir::toNativeSeparators(names[i]));
    if (names.size() > kNamesShown)
        lines.append(QStringLiteral("... e altri %1.").arg(names.size() - kNamesShown));
    return lines.join(QStringLiteral("\r\n"));
}

// Each file with why it was left out, as nameList() shows names.
QString leftOutList(const QList<BackupLeftOut> &files)
{
    QStringList lines;
    for (const BackupLeftOut &file : files)
        lines.append(QDir::toNativeSeparators(file.name) + QStringLiteral(": ") + file.reason);
    // Each line is already "name: reason"; nameList() adds the dash and cuts the list at
    // kNamesShown.
    return nameList(lines);
}

// The test override of documentsFolder(), kept in a function-local static; an empty string means
// that no override is set.
QString &documentsOverride()
{
    static QString folder;
    return folder;
}

// Keeps only the last path component (a/b/c gives c), so scope() names the photo and attachment
// folders by name inside the program folder.
QString folderName(const QString &path)
{
    return QDir(path).dirName();
}

// The folder of the last backup recorded for this program folder, or the home folder when none is
// recorded.
QString startFolder()
{
    const QString last = LastBackup::lastFolder(ProgramFolder::path());
    return last.isEmpty() ? QDir::homePath() : last;
}

// Writes the backup with progress; `error` is set on failure, `leftOut`
// names the files not taken.
BackupResult writeWithProgress(QWidget *opener, const QString &text, const QString &target, QString *error,
                               QList<BackupLeftOut> *leftOut = nullptr)
{
    // Stays Failed unless the worker lambda assigns it. The lambda captures these locals by
    // reference, and they are read once runOnWorker() returns.
    BackupResult result = BackupResult::Failed;
    const BackupScope what = scope();
    ProgressWindow progress(opener, text);
    progress.runOnWorker(
        [&](const ProgressWindow::Report &report) { result = Backup::write(what, target, report, error, leftOut); });
    return result;
}

bool isWritableFolder(const QString &folder)
{
    // mkpath() first creates the folder and any missing parents, so a documents folder that does
    // not exist yet can still qualify. An empty path is refused before any call is made.
    return !folder.isEmpty() && QDir().mkpath(folder) && QFileInfo(folder).isDir() && QFileInfo(folder).isWritable();
}

// Where the backup of the folder as it is before a restore goes: beside the
// backup being restored, unless that lies in the program folder, which a
// restore may overwrite; then the user's documents, or a folder the user
// picks. Empty when the user gave none.
QString beforeRestoreFolder(QWidget *opener, const QString &backupFile)
{
    const QString beside = QFileInfo(backupFile).absolutePath();
    if (!SystemPaths::isInside(beside, ProgramFolder::path()))
        return beside;
    const QString documents = documentsFolder();
    if (isWritableFolder(documents) && !SystemPaths::isInside(documents, ProgramFolder::path()))
        return documents;
    // Asks again until the user cancels, which returns the empty result unchanged, or picks a
    // folder outside the program folder. Each pick inside it shows kInsideProgramFolder first.
    for (;;) {
        const QString chosen = FileDialog::getExistingDirectory(opener, kChooseBeforeFolder, QDir::homePath());
        if (chosen.isEmpty() || !SystemPaths::isInside(chosen, ProgramFolder::path()))
            return chosen;
        MessageBox::warning(opener, kInsideProgramFolder);
    }
}

// A name for the backup of the folder as it is before a restore, in
// `folder`; never one that is there already.
QString beforeRestoreName(const QString &folderPath)
{
    // The stem holds the current time to the minute. When the plain name exists, " (2)", " (3)"
    // and so on are tried in turn, so two restores in the same minute still get separate files.
    const QString folder = QDir(folderPath).absolutePath() + u'/';
    const QString stem = QStringLiteral("Velbano copia %1 prima del ripristino")
                             .arg(Clock::now().toString(QStringLiteral("yyyy-MM-dd hh.mm")));
    QString name = folder + stem + QStringLiteral(".zip");
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = folder + stem + QStringLiteral(" (%1).zip").arg(n);
    return name;
}

// Opens and checks the backup; false (after telling the user) when it is
// refused, damaged or the user stopped the check.
bool openAndCheck(QWidget *opener, const QString &file, BackupReader &reader)
{
    // The user cannot stop the opening. Each progress window is scoped so that it is closed before
    // any message box appears.
    bool opened = false;
    const BackupScope what = scope();
    {
        ProgressWindow progress(opener, kOpening);
        progress.setCancellable(false);
        progress.runOnWorker([&](const ProgressWindow::Report &) { opened = reader.open(file, what); });
    }
    if (!opened) {
        MessageBox::warning(opener, kRefused.arg(reader.errorString()));
        return false;
    }
    // The checks run in this order: a cancelled check ends silently, any mismatched file is
    // reported as damage, and only other failures fall back to the reader's error string.
    BackupResult checked = BackupResult::Failed;
    QStringList mismatched;
    {
        ProgressWindow progress(opener, kChecking);
        progress.runOnWorker(
            [&](const ProgressWindow::Report &report) { checked = reader.verify(report, &mismatched); });
    }
    if (checked == BackupResult::Cancelled)
        return false;
    if (!mismatched.isEmpty()) {
        MessageBox::warning(opener, kDamaged.arg(nameList(mismatched)));
        return false;
    }
    if (checked != BackupResult::Done) {
        MessageBox::warning(opener, kRefused.arg(reader.errorString()));
        return false;
    }
    return true;
}

} // namespace

// Lists two named files at the top of the program folder and two folders given by their last path
// component.
BackupScope scope()
{
    BackupScope what;
    what.folder = ProgramFolder::path();
    what.files = { ExportSheet::fileName(), PasswordStore::fileName() };
    what.folders = { folderName(PhotoStore::folder()), folderName(AttachmentFolder::folder()) };
    return what;
}

// Falls back to the system documents location whenever no override is set.
QString documentsFolder()
{
    const QString &set = documentsOverride();
    return set.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : set;
}

// An empty string clears the override.
void setDocumentsFolderForTesting(const QString &folder)
{
    documentsOverride() = folder;
}

// Returns false when the user cancels a step, the folder lies inside the program folder, the
// replace question is declined, or the write fails or is cancelled. Files left out of a backup
// that was written still count as success and are shown as a warning.
bool backUp(QWidget *opener)
{
    const QString folder = FileDialog::getExistingDirectory(opener, kChooseFolder, startFolder());
    if (folder.isEmpty())
        return false;
    if (SystemPaths::isInside(folder, ProgramFolder::path())) {
        MessageBox::warning(opener, kInsideProgramFolder);
        return false;
    }
    // The same clock reading names the file by its date and is recorded as the backup time.
    const QDateTime now = Clock::now();
    const QString target = QDir(folder).filePath(Backup::fileName(now.date()));
    // Backup::fileName() takes only the date, so a second backup on the same day lands on the same
    // file, and the user must confirm replacing it.
    if (QFileInfo::exists(target) && !MessageBox::confirm(opener, kReplaceToday.arg(QFileInfo(target).fileName())))
        return false;
    QString error;
    QList<BackupLeftOut> leftOut;
    const BackupResult result = writeWithProgress(opener, kWriting, target, &error, &leftOut);
    if (result == BackupResult::Cancelled)
        return false;
    if (result == BackupResult::Failed) {
        MessageBox::warning(opener, kNotWritten.arg(error));
        return false;
    }
    // Recorded only after a successful write, so startFolder() opens this folder the next time.
    LastBackup::record(ProgramFolder::path(), { now, target });
    const QString text = kWritten.arg(QDir::toNativeSeparators(target));
    if (leftOut.isEmpty())
        MessageBox::information(opener, text);
    else
        MessageBox::warning(opener, text + kLeftOutOfBackup.arg(leftOutList(leftOut)));
    return true;
}

// Up to the restore itself, each step can end the flow with false before anything is changed. The
// current state is written to a separate zip, and that write must succeed, before reader.restore()
// runs.
bool restore(QWidget *opener)
{
    const QString file = FileDialog::getOpenFileName(opener, kChooseBackup, startFolder(), kBackupFilter);
    if (file.isEmpty())
        return false;
    BackupReader reader;
    if (!openAndCheck(opener, file, reader))
        return false;
    {
        // Scoped so that the contents window is gone before the next dialogs; any result but
        // Accepted abandons the restore.
        RestoreWindow window(opener, reader.contents(), file);
        if (window.exec() != QDialog::Accepted)
            return false;
    }
    const QString beforeFolder = beforeRestoreFolder(opener, file);
    if (beforeFolder.isEmpty())
        return false;
    const QString before = beforeRestoreName(beforeFolder);
    QString error;
    // No leftOut list is passed here, so files that this backup could not take are not reported.
    const BackupResult saved = writeWithProgress(opener, kWritingBefore, before, &error);
    if (saved == BackupResult::Cancelled)
        return false;
    if (saved == BackupResult::Failed) {
        MessageBox::warning(opener, kNotBackedUpBefore.arg(error));
        return false;
    }
    // Stays Failed unless the worker assigns it. `busy` gathers the catalogs that kBusy reports,
    // and `error` is reused from the earlier write.
    BackupResult restored = BackupResult::Failed;
    QStringList busy;
    const BackupScope what = scope();
    {
        ProgressWindow progress(opener, kRestoring);
        // Stopped halfway, the folder would hold some files of each.
        progress.setCancellable(false);
        progress.runOnWorker(
            [&](const ProgressWindow::Report &report) { restored = reader.restore(what, report, &busy, &error); });
    }
    const QString beforeShown = QDir::toNativeSeparators(before);
    if (restored != BackupResult::Done) {
        MessageBox::warning(opener, kNotRestored.arg(error, beforeShown));
        return false;
    }
    // The backup's own creation time, turned into local time for the message.
    const QDateTime made = reader.contents().made.toLocalTime();
    QString text = kRestored.arg(made.toString(QStringLiteral("dd/MM/yyyy hh:mm")), beforeShown);
    if (!busy.isEmpty())
        text += kBusy.arg(nameList(busy));
    if (!reader.leftOut().isEmpty())
        text += kLeftOutOfRestore.arg(leftOutList(reader.leftOut()));
    // A plain information box only when nothing was skipped. Busy or left-out files turn the whole
    // message into a warning, yet the restore still counts as done.
    if (busy.isEmpty() && reader.leftOut().isEmpty())
        MessageBox::information(opener, text);
    else
        MessageBox::warning(opener, text);
    return true;
}

} // namespace BackupFlow
