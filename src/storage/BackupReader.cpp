// BackupReader: a backup from anywhere, checked name by name and byte by
// byte against its manifest before anything of it reaches the program
// folder.
#include "desktop/DurableFile.h"
#include "storage/Backup.h"
#include "storage/BackupManifest.h"
#include "storage/BackupTexts.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogList.h"
#include "storage/CatalogPresence.h"
#include "storage/ZipEntries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <utility>

namespace {

// How an entry went through: whole and as the manifest says, or not.
enum class Pass { Match, Mismatch, Cancelled, Stopped };

} // namespace

struct BackupReader::Private
{
    // Only the manifest is read whole; every other entry is read as a
    // stream stopped at the size the manifest claims for it.
    ZipEntries zip { { BackupManifest::kMaxBytes, BackupManifest::kMaxBytes, &BackupTexts::manifestTooBig } };
    FileNameRules rules = FileNameRules::Posix;
    BackupContents contents;
    QList<qint64> indexes; // each manifest entry's position in the archive
    QList<BackupLeftOut> leftOut;
    QSet<qsizetype> unnamed; // manifest entries this system cannot name
    qint64 total = 0;
    bool opened = false;
    bool verified = false;
    QString error;

    bool fail(const QString &text)
    {
        error = text;
        contents = {};
        indexes.clear();
        leftOut.clear();
        unnamed.clear();
        return false;
    }
    bool checkNames(const QString &path, const BackupScope &scope, QHash<QString, qint64> *byName);
    bool readManifest(const QString &path, const QHash<QString, qint64> &byName);
    Pass stream(qsizetype i, const std::function<bool(QByteArrayView)> &sink, const BackupProgress &progress,
                qint64 &done);
};

// Every entry's name, kind and case, before a byte of any is read.
bool BackupReader::Private::checkNames(const QString &path, const BackupScope &scope, QHash<QString, qint64> *byName)
{
    const qint64 count = zip.count();
    if (count > BackupManifest::kMaxEntries + 1)
        return fail(BackupTexts::notABackup(path, BackupTexts::tooManyEntries(BackupManifest::kMaxEntries)));
    QSet<QString> folded;
    for (qint64 i = 0; i < count; ++i) {
        const ZipEntries::Info info = zip.info(i);
        const QString refusal = BackupManifest::refusal(info.name, scope);
        if (!refusal.isEmpty())
            return fail(BackupTexts::refusedEntry(info.name, refusal));
        if (!info.plainFile)
            return fail(BackupTexts::refusedEntry(info.name, BackupTexts::notPlainFile()));
        if (info.encrypted)
            return fail(BackupTexts::refusedEntry(info.name, BackupTexts::encrypted()));
        if (!info.methodKnown)
            return fail(BackupTexts::refusedEntry(info.name, BackupTexts::unknownMethod()));
        const QString key = BackupManifest::folded(info.name);
        if (folded.contains(key))
            return fail(BackupTexts::refusedEntry(info.name, BackupTexts::sameNameOtherCase()));
        folded.insert(key);
        byName->insert(info.name, i);
    }
    if (!byName->contains(BackupManifest::entryName()))
        return fail(BackupTexts::notABackup(path, BackupTexts::manifestMissing()));
    return true;
}

// The manifest, and each entry listed in it once and the other way round.
bool BackupReader::Private::readManifest(const QString &path, const QHash<QString, qint64> &byName)
{
    QByteArray bytes;
    if (!zip.read(BackupManifest::entryName(), bytes)) {
        return fail(!zip.limitMessage().isEmpty()
                        ? zip.limitMessage()
                        : BackupTexts::notABackup(path, BackupTexts::manifestDamaged(zip.errorString())));
    }
    BackupContents read;
    QString reason;
    if (!BackupManifest::read(bytes, &read, &reason))
        return fail(BackupTexts::notABackup(path, reason));
    QSet<QString> listed;
    for (const BackupEntry &entry : std::as_const(read.entries)) {
        if (entry.name == BackupManifest::entryName() || !byName.contains(entry.name))
            return fail(BackupTexts::notABackup(path, BackupTexts::listedButMissing(entry.name)));
        if (listed.contains(entry.name))
            return fail(BackupTexts::refusedEntry(entry.name, BackupTexts::listedTwice()));
        listed.insert(entry.name);
        const QString unwritable = BackupManifest::unwritable(entry.name, rules);
        if (!unwritable.isEmpty()) {
            unnamed.insert(indexes.size());
            leftOut.append({ entry.name, unwritable });
        }
        indexes.append(byName.value(entry.name));
        total += entry.size;
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        if (it.key() != BackupManifest::entryName() && !listed.contains(it.key()))
            return fail(BackupTexts::refusedEntry(it.key(), BackupTexts::notListed()));
    }
    contents = read;
    return true;
}

// Inflates entry `i` into `sink`, stopped past the size the manifest
// claims, and compares it with the manifest.
Pass BackupReader::Private::stream(qsizetype i, const std::function<bool(QByteArrayView)> &sink,
                                   const BackupProgress &progress, qint64 &done)
{
    const BackupEntry &entry = contents.entries.at(i);
    if (!zip.openStream(indexes.at(i), entry.size))
        return Pass::Mismatch;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 size = 0;
    QByteArrayView block;
    while (zip.nextBlock(block)) {
        if (block.isEmpty())
            return size == entry.size && hash.result() == entry.sha256 ? Pass::Match : Pass::Mismatch;
        hash.addData(block);
        size += block.size();
        done += block.size();
        if (!sink(block))
            return Pass::Stopped;
        if (progress && !progress(std::min(done, total), total))
            return Pass::Cancelled;
    }
    return Pass::Mismatch;
}

BackupReader::BackupReader(FileNameRules rules)
    : d(std::make_unique<Private>())
{
    d->rules = rules;
}

FileNameRules BackupReader::thisSystemRules()
{
#ifdef Q_OS_WIN
    return FileNameRules::Windows;
#else
    return FileNameRules::Posix;
#endif
}

BackupReader::~BackupReader() = default;

bool BackupReader::open(const QString &path, const BackupScope &scope)
{
    const FileNameRules rules = d->rules;
    d = std::make_unique<Private>();
    d->rules = rules;
    const qint64 claimed = ZipEntries::claimedEntries(path);
    if (claimed > BackupManifest::kMaxEntries + 1)
        return d->fail(BackupTexts::notABackup(path, BackupTexts::tooManyEntries(BackupManifest::kMaxEntries)));
    if (!d->zip.open(path))
        return d->fail(BackupTexts::notABackup(path, d->zip.errorString()));
    QHash<QString, qint64> byName;
    if (!d->checkNames(path, scope, &byName) || !d->readManifest(path, byName))
        return false;
    d->opened = true;
    return true;
}

const BackupContents &BackupReader::contents() const
{
    return d->contents;
}

const QString &BackupReader::errorString() const
{
    return d->error;
}

const QList<BackupLeftOut> &BackupReader::leftOut() const
{
    return d->leftOut;
}

BackupResult BackupReader::verify(const BackupProgress &progress, QStringList *mismatched)
{
    QStringList bad;
    if (mismatched)
        mismatched->clear();
    if (!d->opened)
        return BackupResult::Failed;
    qint64 done = 0;
    for (qsizetype i = 0; i < d->contents.entries.size(); ++i) {
        const Pass pass = d->stream(
            i, [](QByteArrayView) { return true; }, progress, done);
        if (pass == Pass::Cancelled)
            return BackupResult::Cancelled;
        if (pass != Pass::Match)
            bad.append(d->contents.entries.at(i).name);
    }
    if (mismatched)
        *mismatched = bad;
    if (!bad.isEmpty()) {
        d->error = BackupTexts::mismatched(bad);
        return BackupResult::Failed;
    }
    d->verified = true;
    return BackupResult::Done;
}

namespace {

// Where an entry lands: its folder made when missing.
bool makeFolderFor(const QString &target, QString *reason)
{
    const QString folder = QFileInfo(target).absolutePath();
    if (QDir().mkpath(folder))
        return true;
    *reason = QStringLiteral("impossibile creare la cartella %1").arg(BackupTexts::path(folder));
    return false;
}

// A file of its own beside the one it will replace, removed unless it took
// that one's place. (QTemporaryFile keeps its handle open after close(),
// and Windows renames no open file.)
class RestoredFile
{
public:
    bool open(const QString &folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_file.setFileName(QStringLiteral("%1/.velbano-%2.tmp")
                                   .arg(folder)
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return true;
            if (!QFileInfo::exists(m_file.fileName()))
                return false;
        }
        return false;
    }
    ~RestoredFile()
    {
        m_file.close();
        if (!m_placed && m_file.exists())
            m_file.remove();
    }
    QFile &file() { return m_file; }
    // Under `claim`, when it holds the file at `target`.
    bool replace(const QString &target, FileLock &claim, QString *reason)
    {
        m_file.close();
        m_placed = claim.isLocked() ? claim.replaceWith(m_file.fileName(), target, reason)
                                    : DurableFile::replace(m_file.fileName(), target, reason);
        return m_placed;
    }

private:
    QFile m_file;
    bool m_placed = false;
};

// The catalog at `target` held for its replacement: no copy has it in use,
// none is writing into it, and none can start until the claim is let go.
bool claimCatalog(const QString &target, FileLock &claim)
{
    const FileLock::Result result = claim.lock(target, FileLock::Byte::Presence, FileLock::Kind::Exclusive);
    if (result == FileLock::Result::Busy)
        return false;
    // A file that takes no lock at all is replaced as any other file.
    if (result == FileLock::Result::Failed)
        return true;
    if (CatalogFile::writerLockHeld(target)) {
        claim.unlock();
        return false;
    }
    return true;
}

// Less room than a block of an entry: a write that failed found the disk
// full.
constexpr qint64 kRoomForABlock = 256 * 1024;

// Why writing into `folder` failed, as the backup says it.
QString writeFailure(const QFileDevice &file, const QString &folder, const QString &otherwise)
{
    const QStorageInfo disk(folder);
    if (file.error() == QFileDevice::ResourceError
        || (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < kRoomForABlock))
        return BackupTexts::diskFull();
    return otherwise;
}

bool isLink(const QString &path)
{
    const QFileInfo info(path);
    return info.isSymbolicLink() || info.isJunction();
}

// Why the entry's file or its folder in the program folder is a link; empty
// when neither is.
QString linkInTheWay(const QDir &top, const QString &name)
{
    const qsizetype slash = name.indexOf(u'/');
    if (slash > 0 && isLink(top.filePath(name.left(slash))))
        return BackupTexts::folderIsLink(name.left(slash));
    return isLink(top.filePath(name)) ? BackupTexts::targetIsLink() : QString();
}

// A file written anew keeps the permissions of the one it replaces.
QFileDevice::Permissions permissionsFor(const QString &target)
{
    const QFileInfo old(target);
    if (old.isFile()) {
        // The "user" flags tell what this process may do (an administrator
        // may write a read-only file), not what the file allows; they are
        // set again from the owner's, as the system keeps them.
        using P = QFileDevice;
        P::Permissions kept = old.permissions() & ~(P::ReadUser | P::WriteUser | P::ExeUser);
        kept.setFlag(P::ReadUser, kept.testFlag(P::ReadOwner));
        kept.setFlag(P::WriteUser, kept.testFlag(P::WriteOwner));
        kept.setFlag(P::ExeUser, kept.testFlag(P::ExeOwner));
        return kept;
    }
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser
        | QFileDevice::ReadGroup | QFileDevice::ReadOther;
}

} // namespace

bool BackupReader::catalogInUse(const QString &path)
{
    return QFileInfo::exists(path) && (CatalogPresence::inUse(path) || CatalogFile::writerLockHeld(path));
}

BackupResult BackupReader::restore(const BackupScope &scope, const BackupProgress &progress, QStringList *busy,
                                   QString *error)
{
    QStringList held;
    QString ignored;
    QString &why = error ? *error : ignored;
    auto finish = [&](BackupResult result, const QString &text) {
        if (busy)
            *busy = held;
        why = text;
        d->error = text;
        return result;
    };
    if (!d->opened)
        return finish(BackupResult::Failed, d->error);
    // Nothing is replaced before every entry is known to be sound.
    if (!d->verified) {
        const BackupResult checked = verify(progress, nullptr);
        if (checked == BackupResult::Cancelled)
            return finish(checked, BackupTexts::restoreCancelled());
        if (checked != BackupResult::Done)
            return finish(checked, d->error);
    }
    const QDir top(scope.folder);
    qint64 done = 0;
    for (qsizetype i = 0; i < d->contents.entries.size(); ++i) {
        const BackupEntry &entry = d->contents.entries.at(i);
        const QString target = top.filePath(entry.name);
        const QString linked = d->unnamed.contains(i) ? QString() : linkInTheWay(top, entry.name);
        if (!linked.isEmpty())
            d->leftOut.append({ entry.name, linked });
        if (d->unnamed.contains(i) || !linked.isEmpty()) {
            done += entry.size;
            continue;
        }
        const bool catalog = !entry.name.contains(u'/') && CatalogList::isCatalogFileName(entry.name);
        if (catalog && catalogInUse(target)) {
            held.append(entry.name);
            done += entry.size;
            continue;
        }
        QString reason;
        if (!makeFolderFor(target, &reason))
            return finish(BackupResult::Failed, BackupTexts::restoreFailed(target, reason));
        RestoredFile restored;
        QFile &temp = restored.file();
        const QString folder = QFileInfo(target).absolutePath();
        if (!restored.open(folder))
            return finish(BackupResult::Failed,
                          BackupTexts::restoreFailed(target, writeFailure(temp, folder, temp.errorString())));
        const Pass pass = d->stream(
            i, [&](QByteArrayView block) { return temp.write(block.data(), block.size()) == block.size(); }, progress,
            done);
        if (pass == Pass::Cancelled)
            return finish(BackupResult::Cancelled, BackupTexts::restoreCancelled());
        if (pass == Pass::Stopped)
            return finish(BackupResult::Failed,
                          BackupTexts::restoreFailed(target, writeFailure(temp, folder, temp.errorString())));
        if (pass == Pass::Mismatch)
            return finish(BackupResult::Failed, BackupTexts::entryMismatch(entry.name));
        if (entry.modified.isValid())
            temp.setFileTime(entry.modified, QFileDevice::FileModificationTime);
        temp.setPermissions(permissionsFor(target));
        if (!DurableFile::syncToDisk(temp))
            return finish(BackupResult::Failed,
                          BackupTexts::restoreFailed(target, writeFailure(temp, folder, BackupTexts::notOnDisk())));
        // A catalog is claimed for the moment of its replacement, so a copy
        // of the program that takes it into use meanwhile finds either the
        // old file or the new one in place, and keeps what it found.
        FileLock claim;
        if (catalog && QFileInfo::exists(target) && !claimCatalog(target, claim)) {
            held.append(entry.name);
            continue;
        }
        if (!restored.replace(target, claim, &reason))
            return finish(BackupResult::Failed, BackupTexts::restoreFailed(target, reason));
    }
    return finish(BackupResult::Done, QString());
}
