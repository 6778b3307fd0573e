// The backup of a program folder and its restore: the same bytes back, a
// damaged or crafted backup refused before anything is written, and a
// backup that fails or is cancelled leaves no file behind.
#include "storage/Backup.h"
#include "storage/BackupManifest.h"
#include "storage/BackupTexts.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/ZipEntries.h"
#include "support/FileAccess.h"
#include "support/FileBytes.h"
#include "support/SmallDisk.h"
#include "support/TestMain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <tuple>

namespace {

// The scope every test uses is built from these four names: kExport and kPasswords as its top
// files, kPhotos and kAttachments as its folders. Entry names in the manifests below are these
// names joined with '/'.
const QString kPhotos = QStringLiteral("Foto_Francobolli");
const QString kAttachments = QStringLiteral("Documenti_Allegati");
const QString kExport = QStringLiteral("Archivio_Francobolli.xls");
const QString kPasswords = QStringLiteral("unins000.dll");

// The root gets a trailing '/', and it is the only part that changes between a source and a
// target. The same top files and folders on both sides let a backup of m_source be restored into
// m_target or into another folder.
BackupScope scopeOf(const QString &folder)
{
    return { QDir(folder).absolutePath() + QLatin1Char('/'), { kExport, kPasswords }, { kPhotos, kAttachments } };
}

// The generator is seeded, so a seed always gives the same bytes. changedByteIsRefused finds the
// photo of seed 1 again inside the archive, and restoreNeverWritesThroughALink compares the
// password file with seed 3. fillRange writes size / 4 words, and every caller passes a multiple
// of 4: 64 bytes are 16 words.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator rng(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    rng.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The catalog bytes of count complete cards, every byte set to fill. For example, cards(2, 'I') is
// 2 × TSchedaFrancobollo::Size bytes of 'I', and that length is what the backup keeps of a
// catalog.
QByteArray cards(int count, char fill)
{
    return QByteArray(qsizetype(count) * TSchedaFrancobollo::Size, fill);
}

// Every file below `folder`, by its path there, with its bytes.
QMap<QString, QByteArray> filesBelow(const QString &folder)
{
    // Hidden and system files are listed and subfolders are walked. A temporary or stray file left
    // by a backup or a restore therefore breaks the comparisons.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are paths relative to the folder with '/', the same form as entry names in the
        // manifest, so the two can be compared key by key.
        files.insert(QDir(folder).relativeFilePath(path), readBytes(path));
    }
    return files;
}

// The parent folder is made first, so a name with a folder part such as kPhotos + "/x.jpg" can be
// written into an empty folder.
bool put(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(folder).filePath(name);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && writeBytes(path, bytes);
}

// A collection of every kind of file a backup holds, accented names
// included, and one file it does not hold.
bool makeCollection(const QString &folder)
{
    // The chain stops at the first failed write. The files are two catalogs, two photos, one
    // attachment and both top files. appunti.txt is outside the scope, and every test removes it
    // from what it expects.
    return put(folder, QStringLiteral("Italia.fil"), cards(3, 'I'))
        && put(folder, QStringLiteral("Città del Vaticano.fil"), cards(2, 'V'))
        && put(folder, kPhotos + QStringLiteral("/Italia_Foto_1.jpg"), randomBytes(300 * 1024, 1))
        && put(folder, kPhotos + QStringLiteral("/Città del Vaticano_Foto_2.jpg"), randomBytes(40 * 1024, 2))
        && put(folder, kAttachments + QStringLiteral("/perizia è firmata.pdf"), QByteArray(100000, 'p'))
        && put(folder, kExport, QByteArray("<html>esportazione</html>")) && put(folder, kPasswords, randomBytes(64, 3))
        && put(folder, QStringLiteral("appunti.txt"), "non copiato");
}

// Hidden and system entries count. A leftover partial file from a failed or cancelled backup makes
// the folder non-empty.
bool isEmptyFolder(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).isEmpty();
}

// One entry of a crafted archive; `listed` in its manifest or not.
struct Crafted
{
    QString name;
    QByteArray bytes;
    zip_uint32_t unixMode = 0; // external attributes' mode when set
    // The DOS attributes go into the low bits of the external attributes, below a Unix mode that
    // may be shifted into the high 16.
    zip_uint32_t dosAttributes = 0;
    // When this is false, the entry still goes into the archive but is left out of the manifest.
    bool listed = true;
};

// An archive of these entries and a manifest listing them with their
// true sizes and hashes, plus `extraListed`: only what the test changes is
// wrong.
bool craft(const QString &path, const QList<Crafted> &entries, const QStringList &extraListed = {})
{
    BackupContents contents;
    // The time and the version are accepted as they are, because backslashesNeverClimbOnWindows
    // opens a crafted archive. So only the entries of a crafted archive are under test.
    contents.made = QDateTime::currentDateTime();
    contents.version = QStringLiteral("0.1");
    for (const Crafted &e : entries) {
        // Each listed entry carries its true size and SHA-256. A refusal can then come only from
        // the name, the attributes or the listing that the row changes.
        if (e.listed)
            contents.entries.append(
                { e.name, e.bytes.size(), QCryptographicHash::hash(e.bytes, QCryptographicHash::Sha256), {} });
    }
    // Each extra name is listed with size 0 and the hash of no bytes but has no archive entry. A
    // new name gives "listed but missing"; a name already listed gives "listed twice".
    for (const QString &name : extraListed)
        contents.entries.append({ name, 0, QCryptographicHash::hash({}, QCryptographicHash::Sha256), {} });
    const QByteArray manifest = BackupManifest::write(contents);
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when m_backup already exists.
    zip_t *archive = zip_open(ZipEntries::nativePath(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    auto add = [&](const QString &name, const QByteArray &bytes) {
        // With freep 0, libzip neither copies nor frees the buffer, so the bytes must live until
        // zip_close. The entries' bytes belong to the caller's list, and the manifest lives until
        // the function returns.
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        // A source that was not added still belongs to the caller, so it is freed here. An added
        // one is released by libzip.
        if (index < 0)
            zip_source_free(source);
        return index;
    };
    for (const Crafted &e : entries) {
        const zip_int64_t index = add(e.name, e.bytes);
        if (index < 0)
            return false;
        // The Unix mode goes into the high 16 bits with ZIP_OPSYS_UNIX; DOS attributes alone use
        // ZIP_OPSYS_DOS. For example, the link row's 0120777 becomes 0120777 << 16.
        if (e.unixMode || e.dosAttributes)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0,
                                             e.unixMode ? ZIP_OPSYS_UNIX : ZIP_OPSYS_DOS,
                                             (e.unixMode << 16) | e.dosAttributes);
    }
    // The manifest is added last, after every entry.
    if (add(BackupManifest::entryName(), manifest) < 0)
        return false;
    // libzip writes the file only at zip_close, so a failure to write shows up here.
    return zip_close(archive) == 0;
}

// Writes `size` into both size fields of the entry's headers, local and
// central, so the archive itself claims it.
bool claimSize(const QString &path, const QByteArray &name, quint32 size)
{
    // Only the first header of each kind whose name matches is changed. If either header kind has
    // no match, the file is not rewritten and the call returns false.
    QByteArray bytes = readBytes(path);
    auto patch = [&](const QByteArray &signature, int sizeOffset, int nameOffset) {
        // A signature can also occur inside entry data. Checking the name at nameOffset keeps only
        // a real header of this entry.
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            if (bytes.mid(at + nameOffset, name.size()) != name)
                continue;
            // The size is written little-endian over 4 bytes. For example, 100 becomes 0x64 0x00
            // 0x00 0x00.
            for (int i = 0; i < 4; ++i)
                bytes[at + sizeOffset + i] = char((size >> (8 * i)) & 0xFF);
            return true;
        }
        return false;
    };
    // In a local header the uncompressed size is at 22 and the name at 30. In a central header
    // they are at 24 and 46.
    return patch("PK\x03\x04", 22, 30) && patch("PK\x01\x02", 24, 46) && writeBytes(path, bytes);
}

} // namespace

// Each test runs in a fresh temporary folder that holds a program folder to back up, a folder for
// the backup file, and a folder to restore into.
class TestBackup : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Replacing the previous QTemporaryDir deletes it with all its files, so each test and
        // each data row starts with three empty folders.
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_source = m_dir->filePath(QStringLiteral("programma"));
        m_copies = m_dir->filePath(QStringLiteral("copie"));
        m_target = m_dir->filePath(QStringLiteral("ripristino"));
        QVERIFY(QDir().mkpath(m_source) && QDir().mkpath(m_copies) && QDir().mkpath(m_target));
        // A fixed day gives a known file name, which backupThenRestoreGivesTheSameBytes compares
        // with what lands in m_copies.
        m_backup = QDir(m_copies).filePath(Backup::fileName(QDate(2026, 12, 17)));
    }

    void backupThenRestoreGivesTheSameBytes();
    void incompleteCatalogTailIsLeftOut();
    void changedByteIsRefused();
    void entryPastItsClaimedSize_data();
    void entryPastItsClaimedSize();
    void craftedNamesAreRefused_data();
    void craftedNamesAreRefused();
    void endRecordClaimingTooManyEntries();
    void unreadableEntriesSaySo_data();
    void unreadableEntriesSaySo();
    void namesThisSystemAllowsAreBackedUp_data();
    void namesThisSystemAllowsAreBackedUp();
    void backslashesNeverClimbOnWindows();
    void caseTwinsAreNotBackedUp();
    void linksLeadingOutsideAreNotBackedUp_data();
    void linksLeadingOutsideAreNotBackedUp();
    void restoreNeverWritesThroughALink_data();
    void restoreNeverWritesThroughALink();
    void fullDiskLeavesNoFile();
    void fullDiskDuringARestoreSaysSo();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void unreadableFileLeavesNoFile();
    void catalogHeldByAnotherProgramIsLeftAlone();

private:
    // The write runs with no progress callback and without collecting left-out files. The error
    // text is returned only when asked for.
    BackupResult backUp(QString *error = nullptr)
    {
        QString why;
        const BackupResult result = Backup::write(scopeOf(m_source), m_backup, {}, &why);
        if (error)
            *error = why;
        return result;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_copies;
    QString m_target;
    QString m_backup;
};

void TestBackup::backupThenRestoreGivesTheSameBytes()
{
    QVERIFY(makeCollection(m_source));
    QVERIFY(put(m_target, QStringLiteral("mio.txt"), "resta"));
    // A backup of the same day is replaced.
    QVERIFY(writeBytes(m_backup, "copia di stamattina"));
    QString error;
    QList<qint64> seen;
    // The callback records each done and keeps going while done <= total. A done past total would
    // cancel, and the result would then not be Done.
    QCOMPARE(Backup::write(
                 scopeOf(m_source), m_backup,
                 [&](qint64 done, qint64 total) {
                     seen.append(done);
                     return done <= total;
                 },
                 &error),
             BackupResult::Done);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Only the new zip is in m_copies: the older file of that day was replaced and no temporary
    // file remains.
    QCOMPARE(QDir(m_copies).entryList(QDir::Files | QDir::Hidden), QStringList { "Velbano copia 2026-12-17.zip" });
    QVERIFY(!seen.isEmpty());

    QMap<QString, QByteArray> expected = filesBelow(m_source);
    // appunti.txt is outside the scope, so the backup is expected to leave it out.
    expected.remove(QStringLiteral("appunti.txt"));
    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QCOMPARE(reader.contents().entries.size(), expected.size());
    for (const BackupEntry &entry : reader.contents().entries) {
        QVERIFY2(expected.contains(entry.name), qPrintable(entry.name));
        QCOMPARE(entry.size, expected.value(entry.name).size());
        QCOMPARE(entry.sha256, QCryptographicHash::hash(expected.value(entry.name), QCryptographicHash::Sha256));
    }
    // The list is filled in advance to check that verify empties it rather than appending to it.
    QStringList mismatched { QStringLiteral("stale") };
    QCOMPARE(reader.verify({}, &mismatched), BackupResult::Done);
    QVERIFY(mismatched.isEmpty());
    // The target already holds mio.txt, and the restore must add to it without removing it.
    QVERIFY(isEmptyFolder(m_target) == false); // mio.txt only, so far
    QStringList busy;
    QVERIFY2(reader.restore(scopeOf(m_target), {}, &busy, &error) == BackupResult::Done, qPrintable(error));
    QVERIFY(busy.isEmpty());

    QMap<QString, QByteArray> restored = filesBelow(m_target);
    // take() removes mio.txt, so what remains must match the backup exactly, key for key and byte
    // for byte.
    QCOMPARE(restored.take(QStringLiteral("mio.txt")), QByteArray("resta"));
    QCOMPARE(restored.keys(), expected.keys());
    QVERIFY(restored == expected);
}

// A catalog being appended to by another copy of the program: the backup
// holds its whole cards only.
void TestBackup::incompleteCatalogTailIsLeftOut()
{
    // Two full cards followed by 1000 bytes of 'x', as if another copy were halfway through an
    // append.
    QVERIFY(put(m_source, QStringLiteral("Italia.fil"), cards(2, 'I') + QByteArray(1000, 'x')));
    QCOMPARE(backUp(), BackupResult::Done);
    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QCOMPARE(reader.contents().entries.size(), 1);
    // The entry is cut to exactly two cards, and the restore below writes back only those bytes.
    QCOMPARE(reader.contents().entries.first().size, 2 * TSchedaFrancobollo::Size);
    QString error;
    QVERIFY2(reader.restore(scopeOf(m_target), {}, nullptr, &error) == BackupResult::Done, qPrintable(error));
    QCOMPARE(readBytes(QDir(m_target).filePath(QStringLiteral("Italia.fil"))), cards(2, 'I'));
}

// One byte of a stored photo changed in the archive: the check names that
// photo, and a restore writes nothing at all.
void TestBackup::changedByteIsRefused()
{
    QVERIFY(makeCollection(m_source));
    QCOMPARE(backUp(), BackupResult::Done);
    // The same seed and size rebuild exactly the bytes of Italia_Foto_1.jpg.
    const QByteArray photo = randomBytes(300 * 1024, 1);
    QByteArray archive = readBytes(m_backup);
    // This relies on the photo's bytes lying unchanged in the archive; without a match the test
    // stops here.
    const qsizetype at = archive.indexOf(photo.mid(1000, 64));
    QVERIFY(at > 0);
    // Flipping the lowest bit keeps the archive readable while the photo's SHA-256 no longer
    // matches.
    archive[at] = char(archive[at] ^ 0x01);
    QVERIFY(writeBytes(m_backup, archive));

    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QStringList mismatched;
    QCOMPARE(reader.verify({}, &mismatched), BackupResult::Failed);
    QCOMPARE(mismatched, QStringList { kPhotos + QStringLiteral("/Italia_Foto_1.jpg") });
    QVERIFY(reader.errorString().contains(mismatched.first()));

    // This reader was never verified. restore() checks the hashes on its own and refuses before
    // writing any file.
    BackupReader unchecked;
    QVERIFY(unchecked.open(m_backup, scopeOf(m_target)));
    QString error;
    QCOMPARE(unchecked.restore(scopeOf(m_target), {}, nullptr, &error), BackupResult::Failed);
    QVERIFY(error.contains(mismatched.first()));
    QVERIFY(isEmptyFolder(m_target));
}

// An entry that inflates far past the size the manifest claims: the check
// stops there and names it, whether the archive's own headers say the true
// size or repeat the manifest's.
void TestBackup::entryPastItsClaimedSize_data()
{
    QTest::addColumn<bool>("headersLie");
    QTest::newRow("headers tell the true size") << false;
    QTest::newRow("headers claim the manifest's size") << true;
}

void TestBackup::entryPastItsClaimedSize()
{
    QFETCH(bool, headersLie);
    const QString name = kAttachments + QStringLiteral("/bomba.txt");
    // The manifest will claim 100 zero bytes with their true hash.
    const QByteArray claimed(100, '\0');
    QVERIFY(craft(m_backup, { { QStringLiteral("Italia.fil"), cards(1, 'I') }, { name, claimed } }));
    // The entry's bytes replaced by 8 MB of zeros, deflated to a few
    // kilobytes; the manifest still says 100 bytes.
    {
        int error = 0;
        zip_t *archive = zip_open(ZipEntries::nativePath(m_backup).constData(), 0, &error);
        QVERIFY(archive);
        // The static buffer stays alive until zip_close reads it, since libzip does not copy it. 8
        // << 20 is 8 MiB, made once for both rows.
        static const QByteArray big(8 << 20, '\0');
        zip_source_t *source = zip_source_buffer(archive, big.constData(), zip_uint64_t(big.size()), 0);
        // The replacement is compressed by libzip's default method, so the 8 MiB shrinks in the
        // file while the manifest still lists 100 bytes.
        QVERIFY(
            zip_file_replace(archive, zip_uint64_t(zip_name_locate(archive, name.toUtf8().constData(), 0)), source, 0)
            == 0);
        QCOMPARE(zip_close(archive), 0);
    }
    // Both headers are patched, so the archive itself also claims 100 bytes and a reader that
    // trusts the headers sees nothing wrong.
    if (headersLie)
        QVERIFY(claimSize(m_backup, name.toUtf8(), quint32(claimed.size())));

    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    // The progress hears of every block inflated: the 8 MB would be dozens.
    int blocks = 0;
    QStringList mismatched;
    QCOMPARE(reader.verify(
                 [&](qint64, qint64) {
                     ++blocks;
                     return true;
                 },
                 &mismatched),
             BackupResult::Failed);
    QCOMPARE(mismatched, QStringList { name });
    // At most two progress calls show that verify stopped near the 100 claimed bytes instead of
    // inflating all 8 MiB.
    QVERIFY2(blocks <= 2, qPrintable(QString::number(blocks)));
    QCOMPARE(reader.restore(scopeOf(m_target), {}, nullptr, nullptr), BackupResult::Failed);
    QVERIFY(isEmptyFolder(m_target));
}

void TestBackup::craftedNamesAreRefused_data()
{
    QTest::addColumn<QList<Crafted>>("entries");
    QTest::addColumn<QStringList>("extraListed");
    QTest::addColumn<QString>("named");
    // Each row holds this sound catalog beside one bad entry, so the refusal has only the bad
    // entry to blame.
    const Crafted catalog { QStringLiteral("Italia.fil"), cards(1, 'I') };
    // Rows made here list nothing extra, and the error must name the bad entry.
    auto row = [&](const char *label, const Crafted &bad) {
        QTest::newRow(label) << QList<Crafted> { catalog, bad } << QStringList() << bad.name;
    };
    const QByteArray bytes("contenuto");
    row("climbs out", { QStringLiteral("../x.fil"), bytes });
    row("absolute", { QStringLiteral("/etc/x"), bytes });
    row("drive and backslash", { QStringLiteral("C:\\x"), bytes });
    row("drive letter", { QStringLiteral("C:x"), bytes });
    row("backslash in a folder", { kPhotos + QStringLiteral("\\x.jpg"), bytes });
    row("climbs through a folder", { QStringLiteral("a/../../x"), bytes });
    row("climbs from a known folder", { kPhotos + QStringLiteral("/../x.fil"), bytes });
    row("dot component", { kPhotos + QStringLiteral("/./x.jpg"), bytes });
    row("empty component", { kPhotos + QStringLiteral("//x.jpg"), bytes });
    row("folder entry", { kPhotos + QStringLiteral("/"), {} });
    // The third and fourth fields are unixMode and dosAttributes: a link's mode with its target as
    // content, a device's mode, and a folder's DOS attribute.
    row("link", { kPhotos + QStringLiteral("/x.jpg"), "/etc/passwd", 0120777 });
    row("device", { kPhotos + QStringLiteral("/x.jpg"), bytes, 0020666 });
    row("folder by its attributes", { kPhotos + QStringLiteral("/x.jpg"), bytes, 0, 0x10 });
    row("unknown folder", { QStringLiteral("Sconosciuta/x.jpg"), bytes });
    row("known folder in other case", { QStringLiteral("foto_francobolli/x.jpg"), bytes });
    row("deeper than one level", { kPhotos + QStringLiteral("/sotto/x.jpg"), bytes });
    row("top file of no kind", { QStringLiteral("programma.exe"), bytes });
    row("same name in other case", { QStringLiteral("ITALIA.fil"), bytes });
    // The fifth field, false, keeps Spagna.fil in the archive but out of the manifest.
    row("not in the manifest", { QStringLiteral("Spagna.fil"), bytes, 0, 0, false });
    // Spagna.fil is listed in the manifest but has no entry in the archive.
    QTest::newRow("listed but missing") << QList<Crafted> { catalog } << QStringList { "Spagna.fil" }
                                        << QStringLiteral("Spagna.fil");
    // Italia.fil is listed a second time beside its own listing.
    QTest::newRow("listed twice") << QList<Crafted> { catalog } << QStringList { "Italia.fil" }
                                  << QStringLiteral("Italia.fil");
}

// Each archive is sound but for one name: open() refuses it, naming the
// entry, and nothing reaches the folder.
void TestBackup::craftedNamesAreRefused()
{
    QFETCH(QList<Crafted>, entries);
    QFETCH(QStringList, extraListed);
    QFETCH(QString, named);
    QVERIFY(craft(m_backup, entries, extraListed));
    BackupReader reader;
    // open() must fail; the test then checks that the error text names the entry.
    QVERIFY(!reader.open(m_backup, scopeOf(m_target)));
    QVERIFY2(reader.errorString().contains(named), qPrintable(reader.errorString()));
    // A refused archive leaves no entries behind, so nothing from it can be used afterwards.
    QVERIFY(reader.contents().entries.isEmpty());
    // After a failed open, verify and restore both fail, and the target folder stays empty.
    QCOMPARE(reader.verify({}, nullptr), BackupResult::Failed);
    QCOMPARE(reader.restore(scopeOf(m_target), {}, nullptr, nullptr), BackupResult::Failed);
    QVERIFY(isEmptyFolder(m_target));
}

// An archive whose comment holds a zip64 end record claiming a trillion
// entries: refused before libzip would make room for them.
void TestBackup::endRecordClaimingTooManyEntries()
{
    QVERIFY(craft(m_backup, { { QStringLiteral("Italia.fil"), cards(1, 'I') } }));
    // These are the sizes of a zip64 end record, its locator and the end record, 98 bytes in all.
    constexpr int kZip64 = 56, kLocator = 20, kEnd = 22;
    {
        int error = 0;
        zip_t *archive = zip_open(ZipEntries::nativePath(m_backup).constData(), 0, &error);
        QVERIFY(archive);
        // The comment is the last thing in a zip file, so this 98-byte placeholder reserves the
        // file's last 98 bytes for the records built below.
        const QByteArray placeholder(kZip64 + kLocator + kEnd, 'c');
        QCOMPARE(zip_set_archive_comment(archive, placeholder.constData(), zip_uint16_t(placeholder.size())), 0);
        QCOMPARE(zip_close(archive), 0);
    }
    QByteArray bytes = readBytes(m_backup);
    // record is where the comment starts, 98 bytes before the end of the file.
    const qsizetype record = bytes.size() - (kZip64 + kLocator + kEnd);
    auto put64 = [&](qsizetype at, quint64 value, int size) {
        for (int i = 0; i < size; ++i)
            bytes[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    // The placeholder is zeroed, so each field not set below is 0.
    bytes.replace(record, kZip64 + kLocator + kEnd, QByteArray(kZip64 + kLocator + kEnd, '\0'));
    bytes.replace(record, 4, "PK\x06\x06");
    // Offsets 24 and 32 of a zip64 end record hold the entry count on this disk and in total; both
    // are set to 2^40.
    put64(record + 24, quint64(1) << 40, 8);
    put64(record + 32, quint64(1) << 40, 8);
    // The locator follows the record, and at its offset 8 it points back to the record's start.
    bytes.replace(record + kZip64, 4, "PK\x06\x07");
    put64(record + kZip64 + 8, quint64(record), 8);
    // A new end record closes the file, so a reader searching back from the end finds it, with the
    // zip64 locator just before it.
    bytes.replace(record + kZip64 + kLocator, 4, "PK\x05\x06");
    QVERIFY(writeBytes(m_backup, bytes));

    BackupReader reader;
    QVERIFY(!reader.open(m_backup, scopeOf(m_target)));
    // The message carries the limit BackupManifest::kMaxEntries. The refusal therefore comes from
    // the entry count, not from reading further.
    QVERIFY2(reader.errorString().contains(BackupTexts::tooManyEntries(BackupManifest::kMaxEntries)),
             qPrintable(reader.errorString()));
}

// A backup packed again by another program, with a password or a method
// libzip cannot read: refused on opening, saying why rather than calling
// the backup damaged.
void TestBackup::unreadableEntriesSaySo_data()
{
    QTest::addColumn<QByteArray>("header"); // bytes set in both headers of the entry
    QTest::addColumn<int>("at"); // their offset in the local header, +2 in the central one
    QTest::addColumn<QString>("reason");
    // Offset 6 of a local header is the general-purpose flag word, and bit 0 of it marks
    // encryption.
    QTest::newRow("encrypted") << QByteArray("\x01\x00", 2) << 6 << BackupTexts::encrypted();
    // Offset 8 of a local header is the compression method, set here to the one the row names.
    QTest::newRow("PPMd") << QByteArray("\x62\x00", 2) << 8 << BackupTexts::unknownMethod();
}

void TestBackup::unreadableEntriesSaySo()
{
    QFETCH(QByteArray, header);
    QFETCH(int, at);
    QFETCH(QString, reason);
    const QString name = kAttachments + QStringLiteral("/perizia.pdf");
    QVERIFY(craft(m_backup, { { QStringLiteral("Italia.fil"), cards(1, 'I') }, { name, "perizia" } }));
    QByteArray bytes = readBytes(m_backup);
    // Both headers of the entry are changed, local and central, so libzip and any later check see
    // the same flags or method.
    for (const auto &[signature, offset, nameAt] :
         { std::tuple { QByteArray("PK\x03\x04"), at, 30 }, std::tuple { QByteArray("PK\x01\x02"), at + 2, 46 } }) {
        qsizetype found = -1;
        // The last header that carries the entry's name is used. Random-looking data can contain a
        // signature, but not followed by this name.
        for (qsizetype i = bytes.indexOf(signature); i >= 0; i = bytes.indexOf(signature, i + 1)) {
            if (bytes.mid(i + nameAt, name.toUtf8().size()) == name.toUtf8())
                found = i;
        }
        QVERIFY(found >= 0);
        // The replacement has the same length as the bytes it replaces, so no offset in the
        // archive moves.
        bytes.replace(found + offset, header.size(), header);
    }
    QVERIFY(writeBytes(m_backup, bytes));

    BackupReader reader;
    QVERIFY(!reader.open(m_backup, scopeOf(m_target)));
    // The error must equal the refusal text exactly, naming the entry and the reason, so the
    // backup is not reported as damaged.
    QCOMPARE(reader.errorString(), BackupTexts::refusedEntry(name, reason));
    QVERIFY(isEmptyFolder(m_target));
}

// Any name the folder's system allows goes into the backup and comes back
// on a system that allows it too; a restore onto Windows leaves out the
// file whose name Windows refuses, names it with the reason, and restores
// the rest.
void TestBackup::namesThisSystemAllowsAreBackedUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason"); // on Windows
    QTest::newRow("colon") << kAttachments + "/Ricevuta 10:30.pdf"
                           << BackupTexts::windowsRefuses(BackupTexts::colonNamed());
    QTest::newRow("backslash") << kAttachments + "/a\\b.pdf"
                               << BackupTexts::windowsRefuses(BackupTexts::backslashNamed());
    QTest::newRow("control character") << QStringLiteral("Spagna\n.fil")
                                       << BackupTexts::windowsRefuses(BackupTexts::controlNamed());
    QTest::newRow("question mark") << kPhotos + "/Perché?_Foto_1.jpg"
                                   << BackupTexts::windowsRefuses(BackupTexts::reservedNamed());
    QTest::newRow("trailing dot") << kAttachments + "/fattura." << BackupTexts::windowsRefusesEnding();
    QTest::newRow("a device's name") << kAttachments + "/aux.pdf" << BackupTexts::windowsDevice("AUX");
    QTest::newRow("drive-like catalog") << QStringLiteral("C:Italia.fil")
                                        << BackupTexts::windowsRefuses(BackupTexts::colonNamed());
}

void TestBackup::namesThisSystemAllowsAreBackedUp()
{
#ifdef Q_OS_WIN
    // Some of these names cannot even be created here, so the whole test is skipped on Windows.
    QSKIP("Windows takes none of these names (some it changes silently, some name a device)");
#endif
    QFETCH(QString, name);
    QFETCH(QString, reason);
    QVERIFY(makeCollection(m_source));
    const QString path = QDir(m_source).filePath(name);
    // A catalog gets one whole card. Other bytes would be cut as an incomplete tail and would no
    // longer match expected.
    const QByteArray bytes = name.endsWith(QLatin1String(".fil")) ? cards(1, 'N') : QByteArray("nome insolito");
    // The test is skipped when the file cannot be written or when the system stored it under a
    // different name.
    if (!put(m_source, name, bytes) || QFileInfo(path).fileName() != name.section(u'/', -1))
        QSKIP("this system does not take the name");
    QMap<QString, QByteArray> expected = filesBelow(m_source);
    expected.remove(QStringLiteral("appunti.txt"));
    QString error;
    QCOMPARE(backUp(&error), BackupResult::Done);

    // Under Posix rules every name is accepted, and the restore gives back exactly the source's
    // files.
    BackupReader here(FileNameRules::Posix);
    QVERIFY2(here.open(m_backup, scopeOf(m_target)), qPrintable(here.errorString()));
    QVERIFY(here.leftOut().isEmpty());
    QVERIFY2(here.restore(scopeOf(m_target), {}, nullptr, &error) == BackupResult::Done, qPrintable(error));
    QVERIFY(filesBelow(m_target) == expected);

    const QString windows = m_dir->filePath(QStringLiteral("windows"));
    // The same backup is restored under Windows rules into a folder the test never creates.
    BackupReader there(FileNameRules::Windows);
    QVERIFY2(there.open(m_backup, scopeOf(windows)), qPrintable(there.errorString()));
    // Only the row's own name is left out. The collection's other names pass Windows' rules.
    QCOMPARE(there.leftOut().size(), 1);
    QCOMPARE(there.leftOut().first().name, name);
    QCOMPARE(there.leftOut().first().reason, reason);
    QVERIFY2(there.restore(scopeOf(windows), {}, nullptr, &error) == BackupResult::Done, qPrintable(error));
    expected.remove(name);
    QVERIFY(filesBelow(windows) == expected);
}

// A crafted name whose backslashes would climb out on Windows is no name
// Windows takes: left out there, never written.
void TestBackup::backslashesNeverClimbOnWindows()
{
    // Under Posix rules the backslashes are ordinary characters, so the name sits one level down
    // in the photos folder.
    const QString climbing = kPhotos + QStringLiteral("/..\\..\\fuori.fil");
    QVERIFY(craft(m_backup, { { QStringLiteral("Italia.fil"), cards(1, 'I') }, { climbing, "fuori" } }));
    // Windows rules treat the backslashes as separators, so the name is left out instead of being
    // written.
    BackupReader reader(FileNameRules::Windows);
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QString error;
    QVERIFY2(reader.restore(scopeOf(m_target), {}, nullptr, &error) == BackupResult::Done, qPrintable(error));
    QCOMPARE(reader.leftOut().size(), 1);
    QCOMPARE(reader.leftOut().first().name, climbing);
    // The whole temporary folder is searched, so a file that climbed anywhere outside the target
    // would be caught.
    QCOMPARE(filesBelow(m_dir->path()).keys().filter(QStringLiteral("fuori")), QStringList());
    QCOMPARE(filesBelow(m_target).keys(), QStringList { "Italia.fil" });
}

// Two names only case tells apart would be one file on Windows: the backup
// says which to rename.
void TestBackup::caseTwinsAreNotBackedUp()
{
    for (const QString &name : { QStringLiteral("Italia.fil"), QStringLiteral("ITALIA.FIL") })
        QVERIFY(put(m_source, name, "x"));
    // On a case-insensitive file system the second write replaces the first, leaving one file.
    if (filesBelow(m_source).size() != 2)
        QSKIP("this file system ignores case");
    QString error;
    // The backup refuses as a whole and names the second name, the one to rename.
    QCOMPARE(backUp(&error), BackupResult::Failed);
    QVERIFY2(error.contains(QStringLiteral("ITALIA.FIL")), qPrintable(error));
    // The refusal comes before any file is written into m_copies.
    QVERIFY(isEmptyFolder(m_copies));
}

void TestBackup::linksLeadingOutsideAreNotBackedUp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target"); // relative to the temporary folder
    QTest::addColumn<bool>("taken");
    QTest::newRow("photo to a file outside") << kPhotos + "/Italia_Foto_3.jpg"
                                             << "segreto.txt" << false;
    QTest::newRow("catalog to a file outside") << "Segreto.fil"
                                               << "segreto.txt" << false;
    QTest::newRow("password file to a file outside") << kPasswords << "segreto.txt" << false;
    // The link leads to a path that does not exist; it is left out just like a link leading
    // outside.
    QTest::newRow("photo to nothing") << kPhotos + "/Italia_Foto_3.jpg"
                                      << "non c'è.jpg" << false;
    // Both targets lie inside the program folder, so these links are followed and backed up as the
    // file they lead to.
    QTest::newRow("photo to another photo") << kPhotos + "/Italia_Foto_3.jpg"
                                            << "programma/" + kPhotos + "/Italia_Foto_1.jpg" << true;
    QTest::newRow("attachment to a catalog") << kAttachments + "/copia.fil"
                                             << "programma/Italia.fil" << true;
}

// A link in the folder is followed only to a file inside it; any other is
// named and left out, and the backup goes on.
void TestBackup::linksLeadingOutsideAreNotBackedUp()
{
#ifdef Q_OS_WIN
    QSKIP("a link here needs rights a user seldom has");
#endif
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(bool, taken);
    QVERIFY(makeCollection(m_source));
    QVERIFY(writeBytes(m_dir->filePath(QStringLiteral("segreto.txt")), "segreto"));
    const QString link = QDir(m_source).filePath(name);
    // The file makeCollection wrote under this name is removed first so QFile::link can create the
    // link. For a name that does not exist, the remove simply fails.
    QFile::remove(link);
    QVERIFY(QFile::link(m_dir->filePath(target), link));

    QString error;
    QList<BackupLeftOut> leftOut;
    // leftOut gathers what the backup skipped, while the backup itself still ends Done.
    QCOMPARE(Backup::write(scopeOf(m_source), m_backup, {}, &error, &leftOut), BackupResult::Done);
    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QStringList names;
    for (const BackupEntry &entry : reader.contents().entries)
        names.append(entry.name);
    QCOMPARE(names.contains(name), taken);
    QCOMPARE(leftOut.size(), taken ? 0 : 1);
    if (!taken) {
        QCOMPARE(leftOut.first().name, name);
        QCOMPARE(leftOut.first().reason, BackupTexts::linkLeadsOutside());
    }
    QVERIFY2(reader.restore(scopeOf(m_target), {}, nullptr, &error) == BackupResult::Done, qPrintable(error));
    // The restore writes an ordinary file holding the bytes of the file the link led to.
    if (taken)
        QCOMPARE(readBytes(QDir(m_target).filePath(name)), readBytes(m_dir->filePath(target)));
    // No restored file may hold segreto.txt's bytes, whatever the row.
    QVERIFY(!filesBelow(m_target).values().contains(QByteArray("segreto")));
}

void TestBackup::restoreNeverWritesThroughALink_data()
{
    QTest::addColumn<QString>("linked"); // in the folder restored into
    QTest::addColumn<QStringList>("leftOut");
    QTest::addColumn<QString>("reason");
    QTest::newRow("catalog") << "Italia.fil" << QStringList { "Italia.fil" } << BackupTexts::targetIsLink();
    QTest::newRow("photo") << kPhotos + "/Italia_Foto_1.jpg" << QStringList { kPhotos + "/Italia_Foto_1.jpg" }
                           << BackupTexts::targetIsLink();
    QTest::newRow("password file") << kPasswords << QStringList { kPasswords } << BackupTexts::targetIsLink();
    QTest::newRow("photo folder") << kPhotos
                                  << QStringList { kPhotos + QStringLiteral("/Città del Vaticano_Foto_2.jpg"),
                                                   kPhotos + "/Italia_Foto_1.jpg" }
                                  << BackupTexts::folderIsLink(kPhotos);
}

// A file or folder of the program folder that is a link is left as it is,
// what it leads to untouched, and named; the rest is restored.
void TestBackup::restoreNeverWritesThroughALink()
{
#ifdef Q_OS_WIN
    QSKIP("a link here needs rights a user seldom has");
#endif
    QFETCH(QString, linked);
    QFETCH(QStringList, leftOut);
    QFETCH(QString, reason);
    QVERIFY(makeCollection(m_source));
    QCOMPARE(backUp(), BackupResult::Done);
    const QString elsewhere = m_dir->filePath(QStringLiteral("altrove"));
    QVERIFY(QDir().mkpath(elsewhere));
    // The photo folder row replaces the whole folder with a link to "altrove", so both photos of
    // the backup are left out.
    const bool folder = linked == kPhotos;
    const QString outside = folder ? elsewhere : QDir(elsewhere).filePath(QStringLiteral("altro.dat"));
    if (!folder)
        QVERIFY(writeBytes(outside, "non toccare"));
    // The link exists in the target before the restore and must still be a link after it.
    const QString link = QDir(m_target).filePath(linked);
    QVERIFY(QDir().mkpath(QFileInfo(link).absolutePath()));
    QVERIFY(QFile::link(outside, link));

    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QString error;
    QVERIFY2(reader.restore(scopeOf(m_target), {}, nullptr, &error) == BackupResult::Done, qPrintable(error));
    // The restore did not replace the link with a file or folder.
    QVERIFY(QFileInfo(link).isSymLink());
    QMap<QString, QByteArray> untouched;
    if (!folder)
        untouched.insert(QStringLiteral("altro.dat"), "non toccare");
    // Whatever the link led to keeps exactly what it held: nothing for the folder, the one file
    // with its bytes for the rest.
    QVERIFY(filesBelow(elsewhere) == untouched);
    QStringList named;
    for (const BackupLeftOut &file : reader.leftOut()) {
        named.append(file.name);
        QCOMPARE(file.reason, reason);
    }
    // The order of leftOut is not assumed, so the names are sorted before being compared with the
    // row's sorted list.
    named.sort();
    QCOMPARE(named, leftOut);
    // The password file is restored everywhere except in its own row, where it is the link.
    if (linked != kPasswords)
        QCOMPARE(readBytes(QDir(m_target).filePath(kPasswords)), randomBytes(64, 3));
    QCOMPARE(readBytes(QDir(m_target).filePath(QStringLiteral("Città del Vaticano.fil"))), cards(2, 'V'));
}

void TestBackup::fullDiskLeavesNoFile()
{
    QVERIFY(makeCollection(m_source));
    SmallDisk disk;
    VELBANO_SKIP_UNLESS_SMALL_DISK(disk, m_copies);
    QString error;
    // The error must carry the disk-full text rather than a generic write failure.
    QCOMPARE(backUp(&error), BackupResult::Failed);
    QVERIFY2(error.contains(BackupTexts::diskFull()), qPrintable(error));
    // A backup that fails partway removes its partial file.
    QVERIFY(isEmptyFolder(m_copies));
}

// A disk that fills up halfway through a restore: the message says so, as
// the backup's does.
void TestBackup::fullDiskDuringARestoreSaysSo()
{
    QVERIFY(makeCollection(m_source));
    // The backup is made before the small disk is set up, so only the restore meets the full disk.
    QCOMPARE(backUp(), BackupResult::Done);
    SmallDisk disk;
    VELBANO_SKIP_UNLESS_SMALL_DISK(disk, m_target);
    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QString error;
    QCOMPARE(reader.restore(scopeOf(m_target), {}, nullptr, &error), BackupResult::Failed);
    QVERIFY2(error.contains(BackupTexts::diskFull()), qPrintable(error));
}

void TestBackup::cancelLeavesNoFile_data()
{
    QTest::addColumn<double>("at");
    QTest::newRow("at the first block") << 0.0;
    QTest::newRow("halfway") << 0.5;
}

void TestBackup::cancelLeavesNoFile()
{
    QFETCH(double, at);
    QVERIFY(makeCollection(m_source));
    // A 3 MiB photo adds many blocks, so "halfway" falls well inside the backup.
    QVERIFY(put(m_source, kPhotos + QStringLiteral("/grande.jpg"), randomBytes(3 << 20, 4)));
    QString error;
    // With at 0, done < 0 is false on the first call, so the backup cancels at once. With at 0.5
    // and a total of 4,000,000, it goes on until done reaches 2,000,000.
    const BackupResult result = Backup::write(
        scopeOf(m_source), m_backup, [&](qint64 done, qint64 total) { return done < at * total; }, &error);
    // Returning false from progress gives Cancelled, not Failed, together with the cancel text.
    QCOMPARE(result, BackupResult::Cancelled);
    QCOMPARE(error, BackupTexts::backupCancelled());
    // As with a full disk, a cancelled backup leaves nothing in m_copies.
    QVERIFY(isEmptyFolder(m_copies));
}

// Runs again as an unprivileged user: root reads any file.
void TestBackup::unreadableFileLeavesNoFile()
{
    QVERIFY(makeCollection(m_source));
    const QString photo = QDir(m_source).filePath(kPhotos + QStringLiteral("/Italia_Foto_1.jpg"));
    // Only the owner's write bit is left, so an ordinary user can no longer read the photo.
    QFile(photo).setPermissions(QFileDevice::WriteOwner);
    QFile probe(photo);
    // If the probe still opens the file, this user ignores permissions and the test skips.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("this user reads any file; CTest runs this again as an unprivileged user");
    QString error;
    QCOMPARE(backUp(&error), BackupResult::Failed);
    // The error names the unreadable file by its native path.
    QVERIFY2(error.contains(QDir::toNativeSeparators(photo)), qPrintable(error));
    QVERIFY(isEmptyFolder(m_copies));
}

// A catalog another program has open for writing keeps its bytes and is
// named; the rest of the backup is restored around it.
void TestBackup::catalogHeldByAnotherProgramIsLeftAlone()
{
    QVERIFY(put(m_source, QStringLiteral("Italia.fil"), cards(3, 'I')));
    QVERIFY(put(m_source, QStringLiteral("Spagna.fil"), cards(2, 'S')));
    QCOMPARE(backUp(), BackupResult::Done);
    const QString held = QDir(m_target).filePath(QStringLiteral("Italia.fil"));
    // The target's Italia.fil differs from the backup's, with five 'N' cards, so a restore that
    // wrote it would show.
    QVERIFY(put(m_target, QStringLiteral("Italia.fil"), cards(5, 'N')));

    QProcess holder;
    // In "hold" mode the worker takes the writer lock on this catalog, prints "held", and keeps
    // the lock until its input ends.
    holder.start(QStringLiteral(VELBANO_SHARING_WORKER), { QStringLiteral("hold"), held });
    QVERIFY(holder.waitForStarted());
    // The restore waits until "held" is read, so it starts only after the lock is taken. Each wait
    // lasts up to 30 seconds and reports the worker's stderr if it times out.
    while (!holder.canReadLine())
        QVERIFY2(holder.waitForReadyRead(30000), holder.readAllStandardError().constData());
    QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));

    BackupReader reader;
    QVERIFY2(reader.open(m_backup, scopeOf(m_target)), qPrintable(reader.errorString()));
    QStringList busy;
    QString error;
    const BackupResult result = reader.restore(scopeOf(m_target), {}, &busy, &error);
    // Closing its input ends the worker's loop, so it releases the lock and exits with 0.
    holder.closeWriteChannel();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitCode(), 0);

    QVERIFY2(result == BackupResult::Done, qPrintable(error));
    // The held catalog is reported as busy instead of failing the restore.
    QCOMPARE(busy, QStringList { "Italia.fil" });
    // The held catalog keeps its five 'N' cards, while Spagna.fil is restored.
    QCOMPARE(readBytes(held), cards(5, 'N'));
    QCOMPARE(readBytes(QDir(m_target).filePath(QStringLiteral("Spagna.fil"))), cards(2, 'S'));
}

VELBANO_TEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
