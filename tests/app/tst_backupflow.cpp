// The backup and the restore as the launcher offers them: the folder and
// file dialogs, the line that says when the last backup was made, the
// restore window, the backup of the folder before a restore, and what the
// user is told.

#include "ShellFixture.h"

#include "app/BackupFlow.h"
#include "app/LastBackup.h"
#include "app/RestoreWindow.h"
#include "desktop/Clock.h"
#include "desktop/ProgressWindow.h"
#include "storage/CatalogPresence.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QColor>
#include <QDir>
#include <QLabel>
#include <QTableWidget>

#include <optional>

namespace {

const QDateTime kNow(QDate(2026, 12, 17), QTime(21, 30, 5));
const QString kBackupName = QStringLiteral("Velbano copia 2026-12-17.zip");

// Builds catalog content of n cards at 3284 bytes each; the restore window later lists Italia as 3
// and Vaticano è bello as 1, so the count it shows follows the size of these bytes.
QByteArray cards(int n, char fill)
{
    return QByteArray(n * 3284, fill);
}

// A file that can't be opened yields a fixed marker instead of empty bytes, so a missing file
// never compares equal to expected content.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

} // namespace

// init and cleanup run around every slot, so each test starts with a new program folder, no queued
// dialog answers and the clock fixed at kNow.
class TestBackupFlow : public QObject
{
    Q_OBJECT

private:
    // Gives the program folder, the launcher flow and the recorded message boxes that every check
    // reads.
    std::unique_ptr<ShellFixture> fx;
    // Holds queued answers for file dialogs and records each dialog asked; the cancelled-dialogs
    // test relies on a dialog with no queued answer acting as a cancel.
    std::unique_ptr<FileDialogAnswers> dialogs;
    // While this handler lives, Clock answers kNow, so kBackupName and the time in the pre-restore
    // file names are predictable.
    std::unique_ptr<ScopedHandler<Clock>> clock;

    // A collection of two catalogs, two photos, an attachment, the export
    // file and the password file.
    void fillCollection()
    {
        // The catalog with a non-ASCII name checks that names come back intact through the backup
        // and the restore window.
        fx->writeFile(QStringLiteral("Italia.fil"), cards(3, 'I'));
        fx->writeFile(QStringLiteral("Vaticano è bello.fil"), cards(1, 'V'));
        // The photo and attachment stores; the restore window counts what the backup holds in
        // them, here 2 photos and 1 attachment.
        QDir(fx->folder.path()).mkpath(QStringLiteral("Foto_Francobolli"));
        QDir(fx->folder.path()).mkpath(QStringLiteral("Documenti_Allegati"));
        fx->writeFile(QStringLiteral("Foto_Francobolli/Italia_Foto_1.jpg"), QByteArray(5000, 'j'));
        fx->writeFile(QStringLiteral("Foto_Francobolli/Italia_Foto_2.jpg"), QByteArray(7000, 'k'));
        fx->writeFile(QStringLiteral("Documenti_Allegati/perizia.pdf"), QByteArray("%PDF-1.4 perizia"));
        fx->writeFile(QStringLiteral("Archivio_Francobolli.xls"), QByteArray("export"));
        fx->setPassword(QStringLiteral("primavera"));
    }

    // The window is shown so that visibility and focus checks work, and each call returns the
    // flow's launcher.
    TfrmAvvio *launcher()
    {
        TfrmAvvio *avvio = fx->flow->avvio();
        avvio->show();
        return avvio;
    }

    // Queues exactly one folder answer before the click, so the backup's folder dialog takes it;
    // the returned path is only where the backup should land, and callers check that it exists.
    QString backUpTo(const QString &folder)
    {
        dialogs->answer(folder);
        clickOn(control<QAbstractButton>(launcher(), "cmdCopia"));
        return QDir(folder).filePath(kBackupName);
    }

private slots:
    void init()
    {
        fx = std::make_unique<ShellFixture>();
        dialogs = std::make_unique<FileDialogAnswers>();
        clock = std::make_unique<ScopedHandler<Clock>>([] { return kNow; });
        // Progress windows don't hold the work back, so the checks right after a click see the
        // finished backup or restore.
        ProgressWindow::setImmediateForTesting(true);
        // Points the pre-restore backup's default place at a folder outside the program folder,
        // used when the chosen backup sits inside it.
        BackupFlow::setDocumentsFolderForTesting(fx->folder.outside(QStringLiteral("Documenti")));
    }

    void cleanup()
    {
        // The static test settings are put back before the objects go, so the next test starts
        // from the defaults.
        ProgressWindow::setImmediateForTesting(false);
        BackupFlow::setDocumentsFolderForTesting(QString());
        clock.reset();
        dialogs.reset();
        fx.reset();
    }

    void lastBackupLine_data()
    {
        QTest::addColumn<int>("daysAgo");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("old");
        // daysAgo -1 means nothing is recorded, and the launcher shows the no-backup line with the
        // warning look.
        QTest::newRow("none") << -1 << "Nessuna copia di sicurezza della collezione finora." << true;
        QTest::newRow("today") << 0 << "Ultima copia di sicurezza: 17/12/2026 (oggi)" << false;
        QTest::newRow("yesterday") << 1 << "Ultima copia di sicurezza: 16/12/2026 (ieri)" << false;
        // 30 days is the last age that isn't old; 31 days turns on the warning look while still
        // counting in days.
        QTest::newRow("30 days") << 30 << "Ultima copia di sicurezza: 17/11/2026 (30 giorni fa)" << false;
        QTest::newRow("31 days") << 31 << "Ultima copia di sicurezza: 16/11/2026 (31 giorni fa)" << true;
        QTest::newRow("59 days") << 59 << "Ultima copia di sicurezza: 19/10/2026 (59 giorni fa)" << true;
        // 59 days is still written in days and 60 is the first age written in months; 400 days
        // falls past a year.
        QTest::newRow("two months") << 60 << "Ultima copia di sicurezza: 18/10/2026 (2 mesi fa)" << true;
        QTest::newRow("over a year") << 400 << "Ultima copia di sicurezza: 12/11/2025 (più di un anno fa)" << true;
    }

    // The line at the launcher's foot, and its warning look when the
    // backup is missing or old.
    void lastBackupLine()
    {
        QFETCH(int, daysAgo);
        QFETCH(QString, line);
        QFETCH(bool, old);
        // Only a non-negative age records a backup, at kNow minus that many days; the zip path
        // needs no file behind it.
        if (daysAgo >= 0)
            LastBackup::record(fx->folder.path(), { kNow.addDays(-daysAgo), QStringLiteral("/chiavetta/x.zip") });
        // The launcher is made after the record, so its line reads the recorded time.
        TfrmAvvio *avvio = launcher();
        auto *label = control<QLabel>(avvio, "lblUltimaCopia");
        QCOMPARE(label->text(), line);
        // The dynamic property vecchia carries the warning look, so it is checked apart from the
        // text.
        QCOMPARE(label->property("vecchia").toBool(), old);
        QVERIFY(label->isVisible());
    }

    // Each program folder has its own last backup.
    void lastBackupBelongsToItsFolder()
    {
        LastBackup::record(fx->folder.path(), { kNow, QStringLiteral("/chiavetta/a.zip") });
        QVERIFY(LastBackup::read(fx->folder.path()).has_value());
        // A folder with nothing recorded gives an empty optional, not the other folder's record.
        QVERIFY(!LastBackup::read(fx->folder.outside(QStringLiteral("Altra installazione"))).has_value());
        // lastFolder gives the absolute folder holding the recorded zip, not the zip's own path.
        QCOMPARE(LastBackup::lastFolder(fx->folder.path()),
                 QFileInfo(QStringLiteral("/chiavetta/a.zip")).absolutePath());
    }

    void backupFromTheLauncher()
    {
        fillCollection();
        const QString stick = fx->folder.outside(QStringLiteral("Chiavetta USB"));
        TfrmAvvio *avvio = launcher();
        const QString target = backUpTo(stick);
        QVERIFY(QFileInfo::exists(target));
        // A backup asks one dialog only, a folder dialog, with no file-name step.
        QCOMPARE(dialogs->asked().size(), 1);
        QCOMPARE(dialogs->asked()[0].kind, FileDialog::Folder);
        QCOMPARE(dialogs->asked()[0].caption, QStringLiteral("Cartella della copia di sicurezza"));
        // The message joins lines with CRLF and shows the path with native separators, so the text
        // matches on every platform.
        QCOMPARE(fx->messages.texts(),
                 QStringList { QStringLiteral("La copia di sicurezza della collezione è stata salvata nel file:\r\n")
                               + QDir::toNativeSeparators(target) });
        QCOMPARE(fx->messages.shown()[0].kind, MessageBox::Information);
        // Nothing but the backup in the chosen folder: no temporary file left.
        QCOMPARE(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList { kBackupName });
        // The launcher's line changes right after the backup, without reopening the window.
        QCOMPARE(control<QLabel>(avvio, "lblUltimaCopia")->text(),
                 QStringLiteral("Ultima copia di sicurezza: 17/12/2026 (oggi)"));

        // A second backup the same day asks before replacing the first.
        fx->messages.clear();
        // No is answered to the replace question that the second same-day backup asks.
        fx->messages.setNextAnswer(MessageBox::No);
        const QDateTime firstWritten = QFileInfo(target).lastModified();
        backUpTo(stick);
        QCOMPARE(fx->messages.texts(),
                 QStringList { QStringLiteral("Attenzione: nella cartella c'è già una copia di sicurezza di oggi, ")
                               + kBackupName + QStringLiteral(".\r\n\r\nSi vuole sostituirla?") });
        // An unchanged modification time shows that the first backup wasn't rewritten after No.
        QCOMPARE(QFileInfo(target).lastModified(), firstWritten);
    }

    void backupNeverGoesIntoTheProgramFolder_data()
    {
        QTest::addColumn<QString>("inside");
        // An empty suffix tries the program folder itself.
        QTest::newRow("the program folder") << "";
        QTest::newRow("the photo store") << "Foto_Francobolli";
    }

    void backupNeverGoesIntoTheProgramFolder()
    {
        QFETCH(QString, inside);
        fillCollection();
        const QString folder = fx->folder.path() + inside;
        backUpTo(folder);
        // Exactly one warning and no success message follow.
        QCOMPARE(fx->messages.shown().size(), 1);
        QCOMPARE(fx->messages.shown()[0].kind, MessageBox::Warning);
        QVERIFY(fx->messages.texts()[0].startsWith(
            QStringLiteral("Attenzione: la copia di sicurezza non può essere salvata nella cartella del programma.")));
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(kBackupName)));
        // A refused backup records nothing, so the last-backup line stays as it was.
        QVERIFY(!LastBackup::read(fx->folder.path()).has_value());
    }

    // The stick pulled out after the folder was chosen: the program's
    // warning, no file, and the last backup's line as it was.
    void backupThatCannotBeWrittenSaysSo()
    {
        fillCollection();
        // A folder that doesn't exist below another one, as after the stick is pulled out.
        const QString gone = fx->folder.outside(QStringLiteral("Chiavetta")) + QStringLiteral("/tolta");
        TfrmAvvio *avvio = launcher();
        backUpTo(gone);
        QCOMPARE(fx->messages.shown().size(), 1);
        QCOMPARE(fx->messages.shown()[0].kind, MessageBox::Warning);
        QVERIFY2(fx->messages.texts()[0].startsWith(
                     QStringLiteral("Attenzione: la copia di sicurezza non è stata salvata.\r\n\r\n")),
                 qPrintable(fx->messages.texts()[0]));
        // The failed backup leaves no folder or file behind.
        QVERIFY(!QFileInfo::exists(gone));
        QVERIFY(!LastBackup::read(fx->folder.path()).has_value());
        QCOMPARE(control<QLabel>(avvio, "lblUltimaCopia")->text(),
                 QStringLiteral("Nessuna copia di sicurezza della collezione finora."));
    }

    void cancelledDialogsDoNothing()
    {
        fillCollection();
        // No answers are queued, so both the folder dialog and the open dialog come back as
        // cancelled.
        clickOn(control<QAbstractButton>(launcher(), "cmdCopia"));
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));
        QCOMPARE(dialogs->asked().size(), 2);
        // The second ask is the restore's open dialog, filtered to zip files.
        QCOMPARE(dialogs->asked()[1].kind, FileDialog::Open);
        QCOMPARE(dialogs->asked()[1].filter, QStringLiteral("Copie di sicurezza di Velbano (*.zip)"));
        // A cancel shows no message at all.
        QVERIFY(fx->messages.shown().isEmpty());
    }

    // The window lists what the backup holds; "Ripristina" saves the folder
    // as it is beside the backup, then puts the backup's files back.
    void restoreShowsTheBackupAndPutsItBack()
    {
        fillCollection();
        const QString stick = fx->folder.outside(QStringLiteral("Chiavetta USB"));
        const QString backup = backUpTo(stick);
        // Bytes as they were backed up, kept for the check after the restore.
        const QByteArray italia = bytesOf(fx->folder.file(QStringLiteral("Italia.fil")));
        const QByteArray photo = bytesOf(fx->folder.file(QStringLiteral("Foto_Francobolli/Italia_Foto_2.jpg")));
        // Since the backup: a card added, a photo lost, a new catalog.
        fx->writeFile(QStringLiteral("Italia.fil"), cards(4, 'X'));
        QVERIFY(QFile::remove(fx->folder.file(QStringLiteral("Foto_Francobolli/Italia_Foto_2.jpg"))));
        fx->writeFile(QStringLiteral("Nuovo.fil"), cards(2, 'N'));
        fx->messages.clear();

        QStringList shownCatalogs;
        QString shownCopy, shownPhotos, shownAttachments;
        // The handler is set before the click, because the restore window runs modally and blocks
        // until it is closed.
        whenModal<RestoreWindow>([&](RestoreWindow *window) {
            auto *table = control<QTableWidget>(window, "tblCataloghi");
            for (int row = 0; row < table->rowCount(); ++row)
                shownCatalogs.append(table->item(row, 0)->text() + u'|' + table->item(row, 1)->text());
            shownCopy = control<QLabel>(window, "lblCopia")->text();
            shownPhotos = control<QLabel>(window, "lblFoto")->text();
            shownAttachments = control<QLabel>(window, "lblAllegati")->text();
            // Enter presses "Ripristina", which has the focus as the window opens.
            QTRY_VERIFY(control<QAbstractButton>(window, "cmdRipristina")->hasFocus());
            pressKey(window, Qt::Key_Return);
        });
        dialogs->answer(backup);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));

        // Names are shown without .fil, with the card counts the backup holds: Italia 3, not the 4
        // written since.
        QCOMPARE(shownCatalogs, (QStringList { "Italia|3", QStringLiteral("Vaticano è bello|1") }));
        // The manifest keeps when the backup was really written:
        // "Copia di sicurezza del dd/mm/yyyy hh:mm, Velbano x.y".
        const QString intro = QStringLiteral("Copia di sicurezza del ");
        // Takes the 16 characters after the intro, dd/mm/yyyy hh:mm being 10 + 1 + 5, to match
        // them in the final message.
        const QString madeShown = shownCopy.mid(intro.size(), 16);
        // The day is checked against the real date, not kNow, since the manifest keeps when the
        // backup was really written.
        QVERIFY2(shownCopy.startsWith(intro + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(shownCopy));
        QVERIFY2(shownCopy.contains(QStringLiteral(", Velbano ")), qPrintable(shownCopy));
        // Counts come from the backup: 2 photos, though one has been deleted from the folder
        // since.
        QCOMPARE(shownPhotos, QStringLiteral("Foto: 2"));
        QCOMPARE(shownAttachments, QStringLiteral("Allegati: 1"));

        // Italia.fil has its backed-up bytes again, replacing the 4-card version.
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Italia.fil"))), italia);
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Foto_Francobolli/Italia_Foto_2.jpg"))), photo);
        // What the backup does not hold stays.
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Nuovo.fil"))), cards(2, 'N'));

        // The pre-restore file goes beside the chosen backup; its name takes kNow's date and hours
        // and minutes, with the seconds dropped.
        const QString before
            = QDir(stick).filePath(QStringLiteral("Velbano copia 2026-12-17 21.30 prima del ripristino.zip"));
        QVERIFY(QFileInfo::exists(before));
        QCOMPARE(fx->messages.texts(),
                 QStringList { QStringLiteral("La collezione è stata ripristinata dalla copia di sicurezza del ")
                               + madeShown
                               + QStringLiteral(".\r\n\r\nLa collezione com'era prima è salvata nel file:\r\n")
                               + QDir::toNativeSeparators(before) });

        // The backup made before the restore holds the folder as it was:
        // restoring it undoes the restore.
        fx->messages.clear();
        // This time the window is accepted directly instead of through Enter.
        whenModal<RestoreWindow>([](RestoreWindow *window) { window->accept(); });
        dialogs->answer(before);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));
        // Restoring the pre-restore backup brings back the 4-card Italia written before the first
        // restore.
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Italia.fil"))), cards(4, 'X'));
        // The earlier pre-restore file already has the plain name, so this one gets the (2)
        // suffix.
        QVERIFY(QFileInfo::exists(
            QDir(stick).filePath(QStringLiteral("Velbano copia 2026-12-17 21.30 prima del ripristino (2).zip"))));
    }

    // A catalog open in a copy of the program is named in the window before
    // the restore starts and in its last message, and keeps its cards.
    void catalogInUseIsNamedBeforeAndAfter()
    {
        fillCollection();
        const QString backup = backUpTo(fx->folder.outside(QStringLiteral("Chiavetta")));
        // The folder's Italia now differs from the backup, so keeping it proves it wasn't
        // replaced.
        fx->writeFile(QStringLiteral("Italia.fil"), cards(6, 'U'));
        CatalogPresence open;
        // The local object holds Italia as in use through the restore below, until the test
        // returns.
        QVERIFY(open.take(fx->folder.file(QStringLiteral("Italia.fil"))));
        fx->messages.clear();

        QStringList shown;
        QString tip, warning;
        QColor colour;
        whenModal<RestoreWindow>([&](RestoreWindow *window) {
            auto *table = control<QTableWidget>(window, "tblCataloghi");
            for (int row = 0; row < table->rowCount(); ++row)
                shown.append(table->item(row, 0)->text());
            // Row 0 is Italia, the catalog marked in use.
            tip = table->item(0, 0)->toolTip();
            colour = table->item(0, 0)->foreground().color();
            warning = control<QLabel>(window, "lblAvviso")->text();
            window->accept();
        });
        dialogs->answer(backup);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));

        QCOMPARE(shown, (QStringList { "Italia (in uso)", QStringLiteral("Vaticano è bello") }));
        QCOMPARE(tip, QStringLiteral("Italia: in uso in un'altra copia del programma, non sarà sostituito."));
        // A catalog in use is drawn in red, which the window's warning names.
        QCOMPARE(colour, QColor(Qt::red));
        QVERIFY2(warning.endsWith(QStringLiteral(
                     "I cataloghi in rosso sono in uso in un'altra copia del programma: non saranno sostituiti.")),
                 qPrintable(warning));
        // The restore still ends with a single message, a warning instead of the plain report.
        QCOMPARE(fx->messages.shown().size(), 1);
        QCOMPARE(fx->messages.shown()[0].kind, MessageBox::Warning);
        QVERIFY2(fx->messages.texts()[0].endsWith(
                     QStringLiteral("\r\n\r\nQuesti cataloghi sono in uso in un'altra copia del programma e non "
                                    "sono stati ripristinati:\r\n- Italia.fil")),
                 qPrintable(fx->messages.texts()[0]));
        // Italia keeps its 6 cards despite the restore.
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Italia.fil"))), cards(6, 'U'));
    }

    void escapeInTheRestoreWindowTouchesNothing()
    {
        fillCollection();
        const QString stick = fx->folder.outside(QStringLiteral("Chiavetta"));
        const QString backup = backUpTo(stick);
        fx->writeFile(QStringLiteral("Italia.fil"), cards(5, 'Z'));
        fx->messages.clear();
        bool escaped = false;
        whenModal<RestoreWindow>([&](RestoreWindow *window) {
            pressKey(window, Qt::Key_Escape);
            // Visibility right after the key tells whether Escape closed the window; if it didn't,
            // reject closes it, so the modal window doesn't block the test.
            escaped = !window->isVisible();
            if (!escaped)
                window->reject();
        });
        dialogs->answer(backup);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));
        QVERIFY(escaped);
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Italia.fil"))), cards(5, 'Z'));
        // No pre-restore file was written: only the backup itself is in the stick folder.
        QCOMPARE(QDir(stick).entryList(QDir::Files), QStringList { kBackupName });
        QVERIFY(fx->messages.shown().isEmpty());
    }

    // A changed byte is found before anything is touched, and named.
    void damagedBackupIsRefusedWithTheFilesNamed()
    {
        fillCollection();
        const QString backup = backUpTo(fx->folder.outside(QStringLiteral("Chiavetta")));
        QByteArray zip = bytesOf(backup);
        // The photos are stored as they are: change one byte of the first.
        const qsizetype at = zip.indexOf(QByteArray(5000, 'j'));
        QVERIFY(at > 0);
        // Byte 100 of the run is changed, inside the first photo's data.
        zip[at + 100] = 'J';
        QFile f(backup);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(zip);
        f.close();
        // Changed content that must survive the refused restore.
        fx->writeFile(QStringLiteral("Italia.fil"), cards(5, 'Z'));
        fx->messages.clear();
        dialogs->answer(backup);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));
        QCOMPARE(fx->messages.shown().size(), 1);
        QCOMPARE(fx->messages.shown()[0].kind, MessageBox::Warning);
        QVERIFY2(fx->messages.texts()[0].startsWith(
                     QStringLiteral("Attenzione: la copia di sicurezza è danneggiata e non può essere ripristinata")),
                 qPrintable(fx->messages.texts()[0]));
        // The damaged file is named by its path inside the collection, with native separators.
        QVERIFY(fx->messages.texts()[0].contains(
            QDir::toNativeSeparators(QStringLiteral("Foto_Francobolli/Italia_Foto_1.jpg"))));
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Italia.fil"))), cards(5, 'Z'));
    }

    void beforeRestoreNeverLandsInTheProgramFolder_data()
    {
        QTest::addColumn<bool>("documentsWritable");
        QTest::addColumn<QString>("chosen"); // in the folder dialog, beside the program folder
        // With writable documents no folder dialog is asked; the two other rows make documents
        // unwritable.
        QTest::newRow("into the documents") << true << "";
        QTest::newRow("documents unwritable, a folder chosen") << false << "Scelta";
        QTest::newRow("documents unwritable, no folder chosen") << false << "";
    }

    // A backup chosen inside the program folder, which the restore may
    // overwrite: the folder as it is goes to the user's documents, or where
    // the user says; nowhere in the program folder.
    void beforeRestoreNeverLandsInTheProgramFolder()
    {
        QFETCH(bool, documentsWritable);
        QFETCH(QString, chosen);
        fillCollection();
        const QString made = backUpTo(fx->folder.outside(QStringLiteral("Chiavetta")));
        // A copy of the backup inside the program folder, the case where the restore could
        // overwrite its own backup.
        const QString backup = fx->folder.file(kBackupName);
        QVERIFY(QFile::copy(made, backup));
        fx->writeFile(QStringLiteral("Italia.fil"), cards(5, 'Z'));
        QString documents = fx->folder.outside(QStringLiteral("Documenti"));
        if (!documentsWritable) {
            // Below a file: no folder can be made there.
            documents = fx->folder.outside(QStringLiteral("Documenti")) + QStringLiteral("/un file/Documenti");
            QFile plain(fx->folder.outside(QStringLiteral("Documenti")) + QStringLiteral("/un file"));
            // Opening for writing creates the plain file; it is closed when plain goes out of
            // scope.
            QVERIFY(plain.open(QIODevice::WriteOnly));
            BackupFlow::setDocumentsFolderForTesting(documents);
        }
        // Where the pre-restore backup is expected: the documents folder, or the folder chosen in
        // the dialog.
        const QString folder = chosen.isEmpty() ? documents : fx->folder.outside(chosen);
        fx->messages.clear();
        whenModal<RestoreWindow>([](RestoreWindow *window) { window->accept(); });
        dialogs->answer(backup);
        // The second answer is queued only when a folder is chosen; otherwise that dialog comes
        // back as cancelled.
        if (!chosen.isEmpty())
            dialogs->answer(folder);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));

        const QString before
            = QDir(folder).filePath(QStringLiteral("Velbano copia 2026-12-17 21.30 prima del ripristino.zip"));
        // true with "" is done, false with Scelta is done, and false with "" is not done, so no
        // restore happens.
        const bool done = documentsWritable || !chosen.isEmpty();
        QCOMPARE(QFileInfo::exists(before), done);
        QStringList asked;
        for (const FileDialogAnswers::Asked &a : dialogs->asked())
            asked.append(a.caption);
        QStringList expected { QStringLiteral("Ripristina da una copia di sicurezza") };
        if (!documentsWritable)
            expected.append(QStringLiteral("Cartella in cui salvare la collezione com'è ora, prima del ripristino"));
        // mid(1) skips the folder dialog asked by backUpTo; the second caption shows up only when
        // documents can't be written.
        QCOMPARE(asked.mid(1), expected);
        // A restore puts back the 3-card Italia; no restore leaves the 5-card one.
        QCOMPARE(bytesOf(fx->folder.file(QStringLiteral("Italia.fil"))), done ? cards(3, 'I') : cards(5, 'Z'));
        const QStringList zips { QStringLiteral("*.zip") };
        // The copied backup is the only zip in the program folder, so no pre-restore file landed
        // there.
        QCOMPARE(QDir(fx->folder.path()).entryList(zips, QDir::Files | QDir::Hidden), QStringList { kBackupName });
        if (done)
            QVERIFY2(fx->messages.texts().value(0).endsWith(QDir::toNativeSeparators(before)),
                     qPrintable(fx->messages.texts().value(0)));
        else
            QVERIFY(fx->messages.shown().isEmpty());
    }

    // A photo that is a link to a file outside the folder: the backup is
    // written without it, and its message names it.
    void backupNamesTheLinksItLeftOut()
    {
#ifdef Q_OS_WIN
        // Making a symbolic link on Windows needs rights, so the test stops here.
        QSKIP("a link here needs rights a user seldom has");
#endif
        fillCollection();
        const QString secret = fx->folder.outside(QStringLiteral("Altrove")) + QStringLiteral("/segreto.jpg");
        QFile(secret).open(QIODevice::WriteOnly);
        // The photo is a link pointing outside the program folder, at a file made just above.
        QVERIFY(QFile::link(secret, fx->folder.file(QStringLiteral("Foto_Francobolli/Italia_Foto_3.jpg"))));
        const QString target = backUpTo(fx->folder.outside(QStringLiteral("Chiavetta")));
        // The backup is still written, without the linked file.
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(fx->messages.shown().size(), 1);
        // The success message becomes a warning when files are left out.
        QCOMPARE(fx->messages.shown()[0].kind, MessageBox::Warning);
        QCOMPARE(fx->messages.texts()[0],
                 QStringLiteral("La copia di sicurezza della collezione è stata salvata nel file:\r\n")
                     + QDir::toNativeSeparators(target)
                     + QStringLiteral("\r\n\r\nQuesti file non sono nella copia:\r\n- ")
                     + QDir::toNativeSeparators(QStringLiteral("Foto_Francobolli/Italia_Foto_3.jpg"))
                     + QStringLiteral(": è un collegamento a un file fuori dalla cartella del programma"));
    }

    void notABackupIsRefused()
    {
        const QString stick = fx->folder.outside(QStringLiteral("Chiavetta"));
        const QString file = QDir(stick).filePath(QStringLiteral("foto.zip"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Content that isn't a zip, saved with a .zip name so it passes the dialog's filter.
        f.write("not a zip at all");
        f.close();
        dialogs->answer(file);
        clickOn(control<QAbstractButton>(launcher(), "cmdRipristina"));
        QCOMPARE(fx->messages.shown().size(), 1);
        // A file that can't be read as a backup is refused with a single message.
        QVERIFY(fx->messages.texts()[0].startsWith(QStringLiteral("Attenzione: il file non può essere ripristinato.")));
    }
};

// Runs the TestBackupFlow slots through the program's own test main.
VELBANO_TEST_MAIN(TestBackupFlow)
#include "tst_backupflow.moc"
