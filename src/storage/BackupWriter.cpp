// Backup::write: every file of the scope streamed into one zip archive, read
// once, a block at a time, and hashed as libzip pulls its bytes (on a thread
// of its own, beside the deflating and the writing); the manifest last, made
// from those hashes when libzip comes to it.
#include "VelbanoConfig.h"
#include "desktop/DurableFile.h"
#include "storage/Backup.h"
#include "storage/BackupManifest.h"
#include "storage/BackupTexts.h"
#include "storage/CatalogList.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/ZipEntries.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr qint64 kReadBlock = 256 * 1024;
constexpr zip_uint32_t kDeflateLevel = 6;
// Blocks read and waiting for their hash: a few megabytes at most.
constexpr size_t kBlocksQueued = 8;

struct WriteRun;
struct SourceFile;

// SHA-256 on a thread of its own: it is the slowest step of the backup,
// and beside it the reading, the deflating and the writing cost nothing.
// Each file's blocks are hashed in the order they were read.
class BlockHasher
{
public:
    BlockHasher()
        : m_thread([this] { run(); })
    {
    }
    ~BlockHasher()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    BlockHasher(const BlockHasher &) = delete;
    BlockHasher &operator=(const BlockHasher &) = delete;

    void start(SourceFile *file) { push({ file, {}, Job::Start }); }
    // `block` is shared, never copied: its reader allocates the next one.
    void add(SourceFile *file, const QByteArray &block) { push({ file, block, Job::Add }); }
    // Sets the file's sha256 and done.
    void finish(SourceFile *file) { push({ file, {}, Job::Finish }); }
    // Returns once every job given is done.
    void drain()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    }

private:
    struct Job
    {
        SourceFile *file;
        QByteArray block;
        enum Kind { Start, Add, Finish } kind;
    };

    void push(Job job)
    {
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_changed.wait(lock, [this] { return m_jobs.size() < kBlocksQueued; });
            m_jobs.push_back(std::move(job));
        }
        m_changed.notify_all();
    }
    void run();
    static void work(const Job &job);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

// One file of the folder on its way into the archive: the callback of a
// libzip source of its own.
struct SourceFile
{
    WriteRun *run = nullptr;
    QString path;
    QString name;
    bool catalog = false;

    QFile file;
    QByteArray block;
    qint64 blockUsed = 0;
    qint64 size = -1; // fixed when the file is opened
    qint64 read = 0;
    bool opened = false;
    bool allRead = false;
    // The hasher's own, read once it is drained.
    std::optional<QCryptographicHash> hash;
    bool done = false;
    QByteArray sha256;
    QDateTime modified;
    zip_error_t error;

    SourceFile() { zip_error_init(&error); }
    ~SourceFile() { zip_error_fini(&error); }
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;
};

struct WriteRun
{
    explicit WriteRun(const BackupProgress &p)
        : progress(p)
    {
        zip_error_init(&manifestError);
    }
    ~WriteRun() { zip_error_fini(&manifestError); }
    WriteRun(const WriteRun &) = delete;
    WriteRun &operator=(const WriteRun &) = delete;
    const BackupProgress &progress;
    qint64 total = 0;
    qint64 done = 0;
    bool cancelled = false;
    QString failure; // set by a source that could not read its file
    std::vector<std::unique_ptr<SourceFile>> files;
    // After the files: it stops before they go.
    BlockHasher hasher;
    // The manifest, made when libzip reaches it, every file then hashed.
    QByteArray manifest;
    bool manifestMade = false;
    qint64 manifestRead = 0;
    zip_error_t manifestError;
};

// The bytes of a file of `size` that go into the backup: a catalog's whole
// cards only, as any reader of it counts them.
qint64 backedUpBytes(qint64 size, bool catalog)
{
    return catalog ? size / TSchedaFrancobollo::Size * TSchedaFrancobollo::Size : size;
}

bool isJpeg(const QString &name)
{
    return name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive);
}

zip_int64_t failSource(zip_error_t *error, int code)
{
    zip_error_set(error, code, 0);
    return -1;
}

void BlockHasher::run()
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        const Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        m_changed.notify_all();
        work(job);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void BlockHasher::work(const Job &job)
{
    SourceFile &s = *job.file;
    switch (job.kind) {
    case Job::Start:
        s.hash.emplace(QCryptographicHash::Sha256);
        s.done = false;
        break;
    case Job::Add:
        s.hash->addData(QByteArrayView(job.block));
        break;
    case Job::Finish:
        s.sha256 = s.hash->result();
        s.hash.reset();
        s.done = true;
        break;
    }
}

// What the sources below answer: read from the start, never sought.
zip_int64_t readableSource()
{
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
}

// Opens the file and fixes its size: a catalog's whole cards only, as any
// reader of it counts them, so one being appended to by another copy of
// the program comes in with whole cards.
bool openSource(SourceFile &s)
{
    if (s.opened)
        return true;
    s.file.setFileName(s.path);
    if (!s.file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        s.run->failure = BackupTexts::readFailed(s.path, s.file.errorString());
        return false;
    }
    s.size = backedUpBytes(s.file.size(), s.catalog);
    s.modified = QFileInfo(s.file).lastModified();
    s.opened = true;
    return true;
}

zip_int64_t readSource(SourceFile &s, char *data, zip_uint64_t length)
{
    if (s.blockUsed == s.block.size()) {
        const qint64 want = std::min(kReadBlock, s.size - s.read);
        s.blockUsed = 0;
        if (want <= 0) {
            s.block.clear();
            return 0;
        }
        s.block = QByteArray(qsizetype(want), Qt::Uninitialized);
        const qint64 got = s.file.read(s.block.data(), want);
        if (got != want) {
            s.run->failure
                = BackupTexts::readFailed(s.path, got < 0 ? s.file.errorString() : BackupTexts::fileChanged());
            return failSource(&s.error, ZIP_ER_READ);
        }
        s.run->hasher.add(&s, s.block);
        s.run->done += got;
        if (s.run->progress && !s.run->progress(std::min(s.run->done, s.run->total), s.run->total)) {
            s.run->cancelled = true;
            return failSource(&s.error, ZIP_ER_CANCELLED);
        }
    }
    const qint64 n = std::min<qint64>(qint64(length), s.block.size() - s.blockUsed);
    std::memcpy(data, s.block.constData() + s.blockUsed, size_t(n));
    s.blockUsed += n;
    s.read += n;
    if (s.read == s.size && !s.allRead) {
        s.allRead = true;
        s.run->hasher.finish(&s);
    }
    return n;
}

zip_int64_t fileCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    SourceFile &s = *static_cast<SourceFile *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!openSource(s) || !s.file.seek(0))
            return failSource(&s.error, ZIP_ER_OPEN);
        s.run->hasher.start(&s);
        s.block.clear();
        s.blockUsed = 0;
        s.read = 0;
        s.allRead = s.size == 0;
        if (s.allRead)
            s.run->hasher.finish(&s);
        return 0;
    case ZIP_SOURCE_READ:
        return readSource(s, static_cast<char *>(data), length);
    case ZIP_SOURCE_CLOSE:
        s.file.close();
        s.block = QByteArray();
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &s.error);
        if (!st)
            return -1;
        // libzip asks just before it opens the file: opening it now makes
        // the size it is told the size it reads.
        if (!openSource(s))
            return failSource(&s.error, ZIP_ER_OPEN);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = zip_uint64_t(s.size);
        st->mtime = time_t(s.modified.toSecsSinceEpoch());
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.error, data, length);
    case ZIP_SOURCE_FREE:
        return 0; // the run owns it
    case ZIP_SOURCE_SUPPORTS:
        return readableSource();
    default:
        return failSource(&s.error, ZIP_ER_OPNOTSUPP);
    }
}

bool makeManifest(WriteRun &run)
{
    if (run.manifestMade)
        return true;
    run.hasher.drain();
    BackupContents contents;
    contents.made = QDateTime::currentDateTime();
    contents.version = QString::fromLatin1(VelbanoConfig::Version);
    for (const auto &s : run.files) {
        if (!s->done)
            return false;
        contents.entries.append({ s->name, s->size, s->sha256, s->modified });
    }
    run.manifest = BackupManifest::write(contents);
    run.manifestMade = true;
    return true;
}

zip_int64_t manifestCallback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    WriteRun &run = *static_cast<WriteRun *>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!makeManifest(run))
            return failSource(&run.manifestError, ZIP_ER_INTERNAL);
        run.manifestRead = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const qint64 n = std::min<qint64>(qint64(length), run.manifest.size() - run.manifestRead);
        std::memcpy(data, run.manifest.constData() + run.manifestRead, size_t(n));
        run.manifestRead += n;
        return n;
    }
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &run.manifestError);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_MTIME;
        st->mtime = time(nullptr);
        // Known once every file before it went through.
        if (makeManifest(run)) {
            st->valid |= ZIP_STAT_SIZE;
            st->size = zip_uint64_t(run.manifest.size());
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&run.manifestError, data, length);
    case ZIP_SOURCE_SUPPORTS:
        return readableSource();
    default:
        return failSource(&run.manifestError, ZIP_ER_OPNOTSUPP);
    }
}

// Whether the link `fi` leads to a file inside one of `folders` (canonical
// paths): a photo store moved elsewhere and linked back, a photo standing
// for another.
bool leadsInside(const QFileInfo &fi, const QStringList &folders)
{
    const QString target = fi.canonicalFilePath();
    if (target.isEmpty() || !QFileInfo(target).isFile())
        return false;
    return std::any_of(folders.begin(), folders.end(), [&](const QString &folder) {
        return !folder.isEmpty() && target.startsWith(folder + QLatin1Char('/'));
    });
}

// The files of the scope, each with its entry name, whatever its characters:
// any name this system allows is a name a restore here takes. A link is
// followed only to a file inside the program folder (or inside the folder
// that holds it); any other goes to `leftOut`. False, with `error`, for two
// names only case tells apart.
bool listFiles(const BackupScope &scope, const QStringList &skip, WriteRun &run, QList<BackupLeftOut> *leftOut,
               QString *error)
{
    const QString top = QFileInfo(scope.folder).canonicalFilePath();
    auto add = [&](const QFileInfo &fi, const QString &name, bool catalog, const QString &within) {
        if (skip.contains(fi.absoluteFilePath()))
            return;
        if ((fi.isSymbolicLink() || fi.isJunction()) && !leadsInside(fi, { top, within })) {
            leftOut->append({ name, BackupTexts::linkLeadsOutside() });
            return;
        }
        if (!fi.isFile())
            return;
        auto s = std::make_unique<SourceFile>();
        s->run = &run;
        s->path = fi.absoluteFilePath();
        s->name = name;
        s->catalog = catalog;
        // The size when the folder was read, for the progress.
        run.total += backedUpBytes(fi.size(), catalog);
        run.files.push_back(std::move(s));
    };
    const QDir dir(scope.folder);
    for (const QString &name : CatalogList::files(scope.folder))
        add(QFileInfo(dir.filePath(name)), name, true, top);
    for (const QString &name : scope.files) {
        const QFileInfo fi(dir.filePath(name));
        if ((fi.isFile() || fi.isSymbolicLink()) && !CatalogList::isCatalogFileName(name))
            add(fi, name, false, top);
    }
    for (const QString &folder : scope.folders) {
        const QDir inside(dir.filePath(folder));
        const QString within = QFileInfo(inside.path()).canonicalFilePath();
        for (const QFileInfo &fi : inside.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            add(fi, folder + QLatin1Char('/') + fi.fileName(), false, within);
    }
    QHash<QString, QString> seen;
    for (const auto &s : run.files) {
        const QString key = BackupManifest::folded(s->name);
        if (seen.contains(key)) {
            *error = BackupTexts::namesCollide(seen.value(key), s->path);
            return false;
        }
        seen.insert(key, s->path);
    }
    return true;
}

QString systemReason(zip_error_t *error)
{
    const int system = zip_error_code_system(error);
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0) {
#ifdef EDQUOT
        if (system == EDQUOT)
            return BackupTexts::diskFull();
#endif
        if (system == ENOSPC || system == EFBIG)
            return BackupTexts::diskFull();
        return qt_error_string(system);
    }
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// Adds every file and the manifest; false when libzip refuses one.
bool addEntries(zip_t *archive, WriteRun &run)
{
    for (const auto &s : run.files) {
        zip_source_t *source = zip_source_function(archive, fileCallback, s.get());
        if (!source)
            return false;
        const zip_int64_t index = zip_file_add(archive, s->name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return false;
        }
        // A JPEG does not shrink: stored, it costs only the copy.
        const bool stored = isJpeg(s->name);
        if (zip_set_file_compression(archive, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     stored ? 0 : kDeflateLevel)
            != 0)
            return false;
    }
    zip_source_t *manifest = zip_source_function(archive, manifestCallback, &run);
    if (!manifest)
        return false;
    if (zip_file_add(archive, BackupManifest::entryName().toUtf8().constData(), manifest, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(manifest);
        return false;
    }
    return true;
}

// The archive written whole under `temp`, or nothing there.
BackupResult writeArchive(const QString &temp, const QString &target, WriteRun &run, QString *error)
{
    int code = 0;
    zip_t *archive = zip_open(ZipEntries::nativePath(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = BackupTexts::writeFailed(target, systemReason(&e));
        zip_error_fini(&e);
        return BackupResult::Failed;
    }
    // libzip writes into a file of its own beside `temp` and renames it
    // there once whole; on any failure it removes that file.
    if (addEntries(archive, run) && zip_close(archive) == 0)
        return BackupResult::Done;
    const QString reason = systemReason(zip_get_error(archive));
    zip_discard(archive);
    if (run.cancelled) {
        *error = BackupTexts::backupCancelled();
        return BackupResult::Cancelled;
    }
    *error = run.failure.isEmpty() ? BackupTexts::writeFailed(target, reason) : run.failure;
    return BackupResult::Failed;
}

} // namespace

namespace Backup {

QString fileName(const QDate &date)
{
    return QStringLiteral("Velbano copia %1.zip").arg(date.toString(QStringLiteral("yyyy-MM-dd")));
}

BackupResult write(const BackupScope &scope, const QString &target, const BackupProgress &progress, QString *error,
                   QList<BackupLeftOut> *leftOut)
{
    QString ignored;
    QString &why = error ? *error : ignored;
    QList<BackupLeftOut> notTaken;
    QList<BackupLeftOut> &left = leftOut ? *leftOut : notTaken;
    left.clear();
    const QString final = QFileInfo(target).absoluteFilePath();
    const QString temp = final + QStringLiteral(".part");
    WriteRun run(progress);
    if (!listFiles(scope, { final, temp }, run, &left, &why))
        return BackupResult::Failed;
    const BackupResult result = writeArchive(temp, final, run, &why);
    if (result != BackupResult::Done) {
        QFile::remove(temp);
        return result;
    }
    QFile written(temp);
    QString reason;
    if (!written.open(QIODevice::ReadWrite)) {
        reason = written.errorString();
    } else if (!DurableFile::syncToDisk(written)) {
        reason = BackupTexts::notOnDisk();
    } else {
        written.close();
        if (DurableFile::replace(temp, final, &reason))
            return BackupResult::Done;
    }
    written.close();
    QFile::remove(temp);
    why = BackupTexts::writeFailed(final, reason);
    return BackupResult::Failed;
}

} // namespace Backup
