/*
 * Drives the attachments window, which edits a card's three slots, each a file name plus a
 * description. It also checks the same window opened from the catalog window. AttachmentsFixture
 * shows the window over a parent and holds a temporary program folder, a message-box recorder,
 * queued file-dialog answers and a recorder of desktop opens. Tests queue a dialog answer and,
 * where a question is expected, the next message answer, then click. After that they inspect the
 * slot fields, the files in the attachment folder, the recorded messages, and the applied signal
 * or the catalog bytes. Choosing a file copies it into the attachment folder under a name every
 * system holds.
 */
#include "editor/EditorSupport.h"

#include "desktop/TMisc.h"
#include "editor/TfrmAllegaCartella.h"
#include "storage/AttachmentFolder.h"
#include "storage/ProgramFolder.h"
#include "support/FileAccess.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// The overwrite question, with "\r\n" breaks, compared word for word.
const QString kOverwrite
    = QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome.\r\n\r\n"
                     "Si vuole sovrascrivere il file esistente?");

QString stored(const QString &name)
{
    // path() is joined without a separator, so it is taken to end in one.
    return ProgramFolder::path() + QStringLiteral("Documenti_Allegati/") + name;
}

// The attachments window on its own, over a parent, as the catalog window
// opens it; shown without a modal loop so a test can drive it step by step.
struct AttachmentsFixture
{
    // parent is declared before window, so it is built first and outlives the window.
    AttachmentsFixture()
        : window(&parent)
    {
        // With this tag, "Applica" writes the slots back, as applyWritesBackOnlyWithTheCallerTag
        // shows.
        window.setCallerTag(QStringLiteral("euro_01"));
        window.show();
    }

    QLineEdit *edit(const QString &name) const { return window.findChild<QLineEdit *>(name); }
    QAbstractButton *button(const QString &name) const { return window.findChild<QAbstractButton *>(name); }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // A file of the user's, outside the program folder's attachment folder.
    QString userFile(const QString &name, const QByteArray &content)
    {
        // mkpath(".") creates the "utente" folder itself.
        QDir(folder.file("utente")).mkpath(".");
        const QString path = folder.file("utente/") + name;
        writeBytes(path, content);
        return path;
    }

    // Members are built in this order, so the folder, recorders and parent all exist before the
    // window.
    TempProgramFolder folder;
    MessageRecorder messages;
    FileDialogAnswers dialogs;
    OpenRecorder desktop;
    QWidget parent;
    TfrmAllegaCartella window;
};

} // namespace

class TestAttachments : public QObject
{
    Q_OBJECT

private slots:
    void opensWithTheCardsSlots_data();
    void opensWithTheCardsSlots();
    void chooseCopiesIntoTheFolder_data();
    void chooseCopiesIntoTheFolder();
    void namesEverySystemHolds_data();
    void namesEverySystemHolds();
    void copyThatFailsKeepsWhatWasThere_data();
    void copyThatFailsKeepsWhatWasThere();
    void writeProtectedFolderIsWrittenInPlace_data();
    void writeProtectedFolderIsWrittenInPlace();
    void cancelledChoiceChangesNothing();
    void clearEmptiesTheNameOnly();
    void openHandsTheFileToTheDesktop();
    void namesThatAreNoBareNameNeverBecomePaths_data();
    void namesThatAreNoBareNameNeverBecomePaths();
    void applyWritesBackOnlyWithTheCallerTag_data();
    void applyWritesBackOnlyWithTheCallerTag();
    void catalogWindowRoundTrip_data();
    void catalogWindowRoundTrip();
};

void TestAttachments::opensWithTheCardsSlots_data()
{
    QTest::addColumn<QStringList>("texts");
    // Six strings: file name and description for slot 1, then slot 2, then slot 3.
    QTest::newRow("a card without attachments") << QStringList { "", "", "", "", "", "" };
    QTest::newRow("slot 2 only, blanks around") << QStringList { "", "", "  scan.pdf ", " Certificato ", "", "" };
    QTest::newRow("all three") << QStringList { "a.pdf", "A", "b.jpg", "B", "c.doc", "C" };
}

void TestAttachments::opensWithTheCardsSlots()
{
    QFETCH(QStringList, texts);
    AttachmentsFixture f;
    f.window.setAttachments(texts);
    for (int slot = 1; slot <= 3; ++slot) {
        // The slot number in two digits, "01" to "03", as the object names carry it.
        const QString n = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
        // Slot 2 reads texts[2] as its file name and texts[3] as its description, each trimmed.
        QCOMPARE(f.edit("txtFile" + n)->text(), texts[2 * slot - 2].trimmed());
        QCOMPARE(f.edit("txtDesc" + n)->text(), texts[2 * slot - 1].trimmed());
        // "Apri" is enabled only when the trimmed file name is not empty.
        QCOMPARE(f.button("btnApri" + n)->isEnabled(), !texts[2 * slot - 2].trimmed().isEmpty());
        QVERIFY(f.edit("txtFile" + n)->isReadOnly());
    }
    QCOMPARE(f.window.windowTitle(), QStringLiteral(" Allega file"));
    QCOMPARE(f.window.size(), QSize(634, 534));
}

void TestAttachments::chooseCopiesIntoTheFolder_data()
{
    QTest::addColumn<QString>("already"); // what the folder holds under that name
    // An answer of -1 means none is queued and no question is expected.
    QTest::addColumn<int>("answer"); // to the overwrite question, -1: not asked
    QTest::addColumn<bool>("sourceThere");
    QTest::addColumn<QByteArray>("afterwards");

    QTest::newRow("new name, folder not there yet") << "" << -1 << true << QByteArray("nuovo");
    QTest::newRow("same name, Yes replaces") << "vecchio" << int(MessageBox::Yes) << true << QByteArray("nuovo");
    QTest::newRow("same name, No keeps") << "vecchio" << int(MessageBox::No) << true << QByteArray("vecchio");
    // The chosen file is deleted before the click, so the copy has nothing to read.
    QTest::newRow("source gone meanwhile") << "" << -1 << false << QByteArray();
}

void TestAttachments::chooseCopiesIntoTheFolder()
{
    QFETCH(QString, already);
    QFETCH(int, answer);
    QFETCH(bool, sourceThere);
    QFETCH(QByteArray, afterwards);

    AttachmentsFixture f;
    // The description is set beforehand to show that choosing a file leaves it alone.
    f.edit("txtDesc02")->setText("Certificato");
    if (!already.isEmpty()) {
        QVERIFY(QDir().mkpath(AttachmentFolder::folder()));
        QVERIFY(writeBytes(stored("scan.pdf"), already.toUtf8()));
    }
    const QString source = f.userFile("scan.pdf", "nuovo");
    if (!sourceThere)
        QVERIFY(QFile::remove(source));
    if (answer >= 0)
        f.messages.setNextAnswer(MessageBox::Answer(answer));
    // This is the path the file dialog will return when it is asked.
    f.dialogs.answer(source);

    f.click("btnSfoglia02");
    QCOMPARE(f.dialogs.asked().size(), 1);
    QCOMPARE(f.dialogs.asked().at(0).kind, FileDialog::Open);
    QCOMPARE(f.dialogs.asked().at(0).caption, QStringLiteral("Selezionare il file da allegare:"));
    QCOMPARE(f.dialogs.asked().at(0).filter, QStringLiteral("Tutti i file (*)"));
    // The question comes only when the folder already held a file of that name.
    QCOMPARE(f.messages.texts(), answer >= 0 ? QStringList { kOverwrite } : QStringList());
    // The slot shows the bare name in every case.
    QCOMPARE(f.edit("txtFile02")->text(), QStringLiteral("scan.pdf"));
    QVERIFY(f.button("btnApri02")->isEnabled());
    QCOMPARE(f.edit("txtDesc02")->text(), QStringLiteral("Certificato"));
    // The folder exists afterwards in every row, including the one where it did not exist before.
    QVERIFY(QFileInfo(AttachmentFolder::folder()).isDir());
    // The stored file exists exactly when content is expected; the "No" row keeps "vecchio".
    QCOMPARE(QFileInfo::exists(stored("scan.pdf")), !afterwards.isEmpty());
    QCOMPARE(readBytes(stored("scan.pdf")), afterwards);
    // Exactly one file, or none, is left, so no partial copy remains beside it.
    QCOMPARE(QDir(AttachmentFolder::folder()).entryList(QDir::Files),
             afterwards.isEmpty() ? QStringList() : QStringList { "scan.pdf" });
    QVERIFY(f.edit("txtFile01")->text().isEmpty() && f.edit("txtFile03")->text().isEmpty());
}

void TestAttachments::namesEverySystemHolds_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("storable");
    QTest::newRow("colon") << "Ricevuta 10:30.pdf"
                           << "Ricevuta 10_30.pdf";
    QTest::newRow("Windows' reserved characters") << "a<b>c\"d|e?f*.pdf"
                                                  << "a_b_c_d_e_f_.pdf";
    QTest::newRow("backslash") << "perizia\\2.pdf"
                               << "perizia_2.pdf";
    QTest::newRow("control characters") << QStringLiteral("riga\x01uno\ttab.pdf") << "riga_uno_tab.pdf";
    // Each of the four trailing characters ". . " becomes one underscore.
    QTest::newRow("trailing dots and blanks") << "scansione. . "
                                              << "scansione____";
    // A name that is a device name gets a leading underscore.
    QTest::newRow("a device's name") << "con.pdf"
                                     << "_con.pdf";
    QTest::newRow("accents and dots inside stay")
        << QStringLiteral("perizia è .v2.pdf") << QStringLiteral("perizia è .v2.pdf");
}

// The copy is stored under a name every system holds, and the slot, the
// card's link, names that copy: a backup takes it and a restore on any
// system puts it back. The description stays as it was.
void TestAttachments::namesEverySystemHolds()
{
    QFETCH(QString, chosen);
    QFETCH(QString, storable);
#ifdef Q_OS_WIN
    // Windows cannot hold the names that need changing, so only the rows whose name stays as
    // chosen run there.
    if (storable != chosen)
        QSKIP("Windows takes no such name (some it changes silently, some name a device)");
#endif
    AttachmentsFixture f;
    f.edit("txtDesc01")->setText("Ricevuta d'acquisto");
    const QString source = f.userFile(chosen, "ricevuta");
    // The file system may reject or alter the name; then the row cannot be tested here.
    if (!QFileInfo::exists(source) || QFileInfo(source).fileName() != chosen)
        QSKIP("this system does not take the name");
    f.dialogs.answer(source);

    f.click("btnSfoglia01");
    QCOMPARE(f.edit("txtFile01")->text(), storable);
    QCOMPARE(f.edit("txtDesc01")->text(), QStringLiteral("Ricevuta d'acquisto"));
    // Hidden files are listed too, so a leftover dot-file would show.
    QCOMPARE(QDir(AttachmentFolder::folder()).entryList(QDir::Files | QDir::Hidden), QStringList { storable });
    QCOMPARE(readBytes(stored(storable)), QByteArray("ricevuta"));
    // Renaming happens without any message.
    QVERIFY(f.messages.shown().isEmpty());
}

void TestAttachments::copyThatFailsKeepsWhatWasThere_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QByteArray>("already"); // what the folder holds under that name
    QTest::addColumn<int>("size"); // of the file chosen
    QTest::addColumn<QString>("before"); // what the slot showed
    QTest::newRow("write-protected program folder, no attachment folder") << "program" << QByteArray() << 5 << "";
    // 64 KiB is more than the full disk can take.
    QTest::newRow("disk full, new name") << "full" << QByteArray() << 64 * 1024 << "altro.pdf";
    QTest::newRow("disk full, Yes replaces") << "full" << QByteArray("vecchio") << 64 * 1024 << "altro.pdf";
    // Few enough bytes to wait in the file's buffer until it is committed.
    QTest::newRow("disk full, Yes replaces, a small file") << "full" << QByteArray("vecchio") << 5 << "";
}

// The copy fails silently, a file of that name stored before stays whole,
// and nothing half copied is left. The slot names the chosen file unless
// that would name the other contents stored before: then it shows what it
// showed before.
void TestAttachments::copyThatFailsKeepsWhatWasThere()
{
    QFETCH(QString, obstacle);
    QFETCH(QByteArray, already);
    QFETCH(int, size);
    QFETCH(QString, before);

    AttachmentsFixture f;
    // This is what the slot showed before the choice.
    f.edit("txtFile02")->setText(before);
    SmallDisk disk;
    if (obstacle == "full")
        VELBANO_SKIP_UNLESS_SMALL_DISK(disk, f.folder.path());
    if (!already.isEmpty()) {
        QVERIFY(QDir().mkpath(AttachmentFolder::folder()));
        QVERIFY(writeBytes(stored("scan.pdf"), already));
    }
    // The chosen file holds size bytes of 'n'.
    const QString source = f.userFile("scan.pdf", QByteArray(size, 'n'));
    // The protection is created only in the "program" row and lifted when the optional goes out of
    // scope.
    std::optional<ProtectedFolder> protection;
    if (obstacle == "full") {
        QVERIFY(disk.fill());
    } else {
        // The program folder itself is protected, so the attachment folder cannot be created in
        // it.
        protection.emplace(f.folder.path());
        VELBANO_SKIP_UNLESS_FOLDER_PROTECTED(*protection);
    }
    if (!already.isEmpty())
        f.messages.setNextAnswer(MessageBox::Yes);
    f.dialogs.answer(source);

    f.click("btnSfoglia02");
    QCOMPARE(f.messages.texts(), already.isEmpty() ? QStringList() : QStringList { kOverwrite });
    // With nothing stored before, the slot names the chosen file; otherwise it keeps its earlier
    // text, for example "altro.pdf".
    const QString shown = already.isEmpty() ? QStringLiteral("scan.pdf") : before;
    QCOMPARE(f.edit("txtFile02")->text(), shown);
    QCOMPARE(f.button("btnApri02")->isEnabled(), !shown.isEmpty());
    // Rows with nothing stored before expect no readable file under that name.
    QCOMPARE(readBytes(stored("scan.pdf")), already);
    const QStringList left = QDir(AttachmentFolder::folder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, already.isEmpty() ? QStringList() : QStringList { "scan.pdf" });
    // The folder is missing only when the program folder was protected and nothing was stored
    // before.
    QCOMPARE(QFileInfo::exists(AttachmentFolder::folder()), obstacle != "program" || !already.isEmpty());
}

void TestAttachments::writeProtectedFolderIsWrittenInPlace_data()
{
    QTest::addColumn<QByteArray>("already"); // what the folder holds under that name
    QTest::addColumn<QByteArray>("chosen");
    // The shorter row checks that no tail of the old, longer contents survives.
    QTest::newRow("a longer file") << QByteArray("vecchio") << QByteArray("nuovo e più lungo");
    QTest::newRow("a shorter file") << QByteArray("vecchio e più lungo") << QByteArray("nuovo");
}

// A share where no file can be made but those there can be written: "Sì"
// replaces the stored file's contents in place, and the slot names it.
void TestAttachments::writeProtectedFolderIsWrittenInPlace()
{
    QFETCH(QByteArray, already);
    QFETCH(QByteArray, chosen);

    AttachmentsFixture f;
    QVERIFY(QDir().mkpath(AttachmentFolder::folder()));
    QVERIFY(writeBytes(stored("scan.pdf"), already));
    const QString source = f.userFile("scan.pdf", chosen);
    // Here the attachment folder itself is protected, so the existing file can be written but no
    // new file can be created.
    ProtectedFolder protection(AttachmentFolder::folder());
    VELBANO_SKIP_UNLESS_FOLDER_PROTECTED(protection);
    f.messages.setNextAnswer(MessageBox::Yes);
    f.dialogs.answer(source);

    f.click("btnSfoglia02");
    QCOMPARE(f.messages.texts(), QStringList { kOverwrite });
    QCOMPARE(f.edit("txtFile02")->text(), QStringLiteral("scan.pdf"));
    QCOMPARE(readBytes(stored("scan.pdf")), chosen);
    // No extra or temporary file is left in the folder.
    QCOMPARE(QDir(AttachmentFolder::folder()).entryList(QDir::Files | QDir::Hidden), QStringList { "scan.pdf" });
}

void TestAttachments::cancelledChoiceChangesNothing()
{
    AttachmentsFixture f;
    f.window.setAttachments({ "a.pdf", "A", "", "", "", "" });
    // No dialog answer is queued, so the dialog is asked once and the choice counts as cancelled.
    f.click("btnSfoglia01");
    QCOMPARE(f.dialogs.asked().size(), 1);
    QCOMPARE(f.edit("txtFile01")->text(), QStringLiteral("a.pdf"));
    // A cancelled choice does not even create the attachment folder.
    QVERIFY(!QFileInfo::exists(AttachmentFolder::folder()));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestAttachments::clearEmptiesTheNameOnly()
{
    AttachmentsFixture f;
    QVERIFY(QDir().mkpath(AttachmentFolder::folder()));
    QVERIFY(writeBytes(stored("a.pdf"), "documento"));
    f.window.setAttachments({ "a.pdf", "Descrizione", "", "", "", "" });
    QVERIFY(f.button("btnApri01")->isEnabled());

    // imgCancella is clicked as a button and empties slot 1's file name.
    f.click("imgCancella01");
    QVERIFY(f.edit("txtFile01")->text().isEmpty());
    QVERIFY(!f.button("btnApri01")->isEnabled());
    QCOMPARE(f.edit("txtDesc01")->text(), QStringLiteral("Descrizione"));
    // Clearing the name leaves the stored file untouched.
    QCOMPARE(readBytes(stored("a.pdf")), QByteArray("documento"));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestAttachments::openHandsTheFileToTheDesktop()
{
    AttachmentsFixture f;
    QVERIFY(QDir().mkpath(AttachmentFolder::folder()));
    QVERIFY(writeBytes(stored("mia scansione.pdf"), "documento"));
    // The name is trimmed, so the blanks around it do not reach the URL.
    f.window.setAttachments({ "", "", "", "", " mia scansione.pdf ", "" });
    f.click("btnApri03");
    // A missing file is handed over all the same: the desktop says nothing.
    f.window.setAttachments({ "", "", "manca.pdf", "", "", "" });
    f.click("btnApri02");
    QCOMPARE(
        f.desktop.opened,
        (QList<QUrl> { QUrl::fromLocalFile(stored("mia scansione.pdf")), QUrl::fromLocalFile(stored("manca.pdf")) }));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestAttachments::namesThatAreNoBareNameNeverBecomePaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("climbs out") << "../unins000.dll";
    QTest::newRow("a folder below") << "sotto/a.pdf";
    QTest::newRow("backslash") << "..\\..\\Windows\\win.ini";
    QTest::newRow("absolute") << "/etc/passwd";
    QTest::newRow("drive letter") << "C:autoexec.bat";
    QTest::newRow("parent folder") << "..";
    // This names a folder, not a file, inside the attachment folder.
    QTest::newRow("a folder in the attachment folder") << "cartella";
}

void TestAttachments::namesThatAreNoBareNameNeverBecomePaths()
{
    QFETCH(QString, name);
    AttachmentsFixture f;
    // AttachmentFolder::folder() is joined without a separator, so it ends in one.
    QVERIFY(QDir().mkpath(AttachmentFolder::folder() + "cartella"));
    // A file one level above the attachment folder, which "../unins000.dll" would reach; its
    // contents are checked to be untouched at the end.
    QVERIFY(writeBytes(f.folder.file("unins000.dll"), "password"));
    // pathOf gives an empty path for every such name, so "Apri" has nothing to open.
    QVERIFY(AttachmentFolder::pathOf(name).isEmpty());

    // Read from a catalog file: the slot shows it, "Apri" does nothing.
    f.window.setAttachments({ name, "", "", "", "", "" });
    QCOMPARE(f.edit("txtFile01")->text(), name);
    f.click("btnApri01");
    QVERIFY(f.desktop.opened.isEmpty());

    // A chosen file of that name is never copied over a folder.
    if (name == "cartella") {
        // Only the "cartella" row chooses a file whose name matches a folder already in the
        // attachment folder.
        f.dialogs.answer(f.userFile("cartella", "file"));
        f.click("btnSfoglia01");
        // The folder must still be a folder afterwards.
        QVERIFY(QFileInfo(AttachmentFolder::folder() + "cartella").isDir());
    }
    QCOMPARE(readBytes(f.folder.file("unins000.dll")), QByteArray("password"));
    QVERIFY(f.messages.shown().isEmpty());
}

void TestAttachments::applyWritesBackOnlyWithTheCallerTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<bool>("closes");
    QTest::newRow("apply, tag euro_01") << "euro_01"
                                        << "btnApplica" << true << true;
    // Blanks around the tag are ignored.
    QTest::newRow("apply, tag with blanks") << " euro_01 "
                                            << "btnApplica" << true << true;
    // Any tag other than euro_01 neither writes back nor closes.
    QTest::newRow("apply, no tag") << "lblMemory"
                                   << "btnApplica" << false << false;
    // Cancel closes the window without emitting applied.
    QTest::newRow("cancel") << "euro_01"
                            << "btnAnnulla" << false << true;
}

void TestAttachments::applyWritesBackOnlyWithTheCallerTag()
{
    QFETCH(QString, tag);
    QFETCH(QString, button);
    QFETCH(bool, writes);
    QFETCH(bool, closes);
    AttachmentsFixture f;
    f.window.setCallerTag(tag);
    f.window.setAttachments({ "a.pdf", "A", "b.pdf", "B", "", "" });
    // The blanks around this description are trimmed when the slots are emitted.
    f.edit("txtDesc03")->setText("  Nuova descrizione ");
    f.click("imgCancella01");
    QSignalSpy applied(&f.window, &TfrmAllegaCartella::applied);

    f.click(button);
    QCOMPARE(applied.size(), writes ? 1 : 0);
    if (writes)
        QCOMPARE(applied.at(0).at(0).toStringList(), (QStringList { "", "A", "b.pdf", "B", "", "Nuova descrizione" }));
    QCOMPARE(f.window.isVisible(), !closes);
}

void TestAttachments::catalogWindowRoundTrip_data()
{
    QTest::addColumn<bool>("apply");
    QTest::newRow("apply and close") << true;
    QTest::newRow("cancel after choosing") << false;
}

// From the catalog window: the slots come from its hidden labels and go back
// there; the copy made meanwhile stays in the folder either way.
void TestAttachments::catalogWindowRoundTrip()
{
    QFETCH(bool, apply);
    EditorFixture f;
    // Answers are queued for the file dialog opened from inside the attachments window.
    FileDialogAnswers dialogs;
    TSchedaFrancobollo card = sampleCard("uno");
    card.setText(TSchedaFrancobollo::File01, QStringLiteral("vecchio.pdf"));
    card.setText(TSchedaFrancobollo::Desc01, QStringLiteral("Vecchio"));
    card.setText(TSchedaFrancobollo::File02, QStringLiteral(""));
    card.setText(TSchedaFrancobollo::Desc02, QStringLiteral(""));
    f.writeCatalog({ card });
    // cmdPrimo loads the first card, so the hidden labels hold its slots.
    f.click("cmdPrimo");
    QVERIFY(QDir(f.folder.file("utente")).mkpath("."));
    QVERIFY(writeBytes(f.folder.file("utente/scan.pdf"), "scansione"));
    dialogs.answer(f.folder.file("utente/scan.pdf"));

    QStringList shown;
    // The handler is set up before the cmdFile click, which opens the attachments window as a
    // modal dialog; it runs while that dialog is open.
    whenModal<TfrmAllegaCartella>([&](TfrmAllegaCartella *window) {
        for (const char *name : { "txtFile01", "txtDesc01", "txtFile02" })
            shown << window->findChild<QLineEdit *>(name)->text();
        QTest::mouseClick(window->findChild<QAbstractButton *>("btnSfoglia02"), Qt::LeftButton);
        window->findChild<QLineEdit *>("txtDesc02")->setText("Scansione");
        QTest::mouseClick(window->findChild<QAbstractButton *>(apply ? "btnApplica" : "btnAnnulla"), Qt::LeftButton);
    });
    f.click("cmdFile");

    // Applying or cancelling must have closed the modal window.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(shown, (QStringList { "vecchio.pdf", "Vecchio", "" }));
    // The copy stays in the folder even when the window is cancelled.
    QCOMPARE(readBytes(stored("scan.pdf")), QByteArray("scansione"));
    QCOMPARE(f.label("lblFile01"), QStringLiteral("vecchio.pdf"));
    // When cancelled, slot 2 stays empty.
    QCOMPARE(f.label("lblFile02"), apply ? QStringLiteral("scan.pdf") : QString());
    QCOMPARE(f.label("lblDesc02"), apply ? QStringLiteral("Scansione") : QString());

    // Saving the card puts them in the record.
    f.click("cmdSalva");
    TSchedaFrancobollo expected = card;
    if (apply) {
        expected.setText(TSchedaFrancobollo::File02, QStringLiteral("scan.pdf"));
        expected.setText(TSchedaFrancobollo::Desc02, QStringLiteral("Scansione"));
    }
    // The saved record must equal the encoding of the expected card.
    QCOMPARE(f.catalogBytes(), cardBytes(expected));
}

VELBANO_TEST_MAIN(TestAttachments)
#include "tst_attachments.moc"
