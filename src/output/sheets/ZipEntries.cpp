/*
 * Reads the entries of a ZIP archive through libzip, either whole into memory with read() or block
 * by block through scan(), or through openStream() followed by nextBlock(). Each entry is held to
 * a byte limit twice: openEntry() refuses one whose header already claims more, and count() adds
 * up the bytes actually inflated. Only one streamed entry is open at a time, in m_entry. Every
 * failure leaves its text in m_error, and an exceeded limit also leaves it in m_limit.
 */
#include "output/sheets/ZipEntries.h"

#include "output/sheets/Sheet.h"

#include <QFile>

#include <zip.h>

namespace {

constexpr qsizetype kBlock = 256 * 1024;

QString zipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

ZipEntries::~ZipEntries()
{
    closeEntry();
    if (m_archive)
        zip_discard(m_archive);
}

QByteArray ZipEntries::nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // libzip takes UTF-8 names on Windows
#else
    return QFile::encodeName(path);
#endif
}

bool ZipEntries::open(const QString &path)
{
    int error = 0;
    // Opened read-only, and discarded rather than written back in the destructor.
    m_archive = zip_open(nativePath(path).constData(), ZIP_RDONLY, &error);
    if (!m_archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        // A failed open yields only a libzip error code, which is turned into text through a
        // temporary zip_error_t.
        m_error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    return true;
}

bool ZipEntries::contains(const QString &name) const
{
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

// The entry, unless its own header already claims more than `limit` bytes.
zip_file *ZipEntries::openEntry(const QString &name, qint64 limit)
{
    m_inflated = 0;
    // The limit is kept for count(), which checks the inflated bytes against it from a zero total.
    m_entryLimit = limit;
    if (!m_archive)
        return nullptr;
    const QByteArray utf8 = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A header with no size passes this check, and the entry is then held only by count() while it
    // is read.
    if (zip_stat(m_archive, utf8.constData(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(limit)) {
        m_limit = SheetLimits::entryTooBig(limit);
        m_error = m_limit;
        return nullptr;
    }
    zip_file_t *entry = zip_fopen(m_archive, utf8.constData(), 0);
    if (!entry)
        m_error = zipError(m_archive);
    return entry;
}

bool ZipEntries::count(qint64 got)
{
    // The total runs over the whole entry: with a limit of 100 and blocks of 60 and 50, the second
    // call reaches 110 and fails.
    m_inflated += got;
    if (m_inflated <= m_entryLimit)
        return true;
    m_limit = SheetLimits::entryTooBig(m_entryLimit);
    m_error = m_limit;
    return false;
}

bool ZipEntries::read(const QString &name, QByteArray &bytes)
{
    bytes.clear();
    zip_file_t *entry = openEntry(name, SheetLimits::kMaxWholeEntryBytes);
    if (!entry)
        return false;
    QByteArray block(kBlock, Qt::Uninitialized);
    zip_int64_t got;
    bool whole = true;
    while ((got = zip_fread(entry, block.data(), zip_uint64_t(block.size()))) > 0) {
        if (!count(got)) {
            whole = false;
            break;
        }
        bytes.append(block.constData(), qsizetype(got));
    }
    if (got < 0)
        m_error = QString::fromLocal8Bit(zip_file_strerror(entry));
    zip_fclose(entry);
    // The bytes are kept only when the end was reached with no read error and within the limit;
    // otherwise the caller gets an empty array and false.
    if (!whole || got != 0)
        bytes.clear();
    return whole && got == 0;
}

bool ZipEntries::scan(const QString &name, const std::function<bool(QByteArrayView)> &block)
{
    if (!openStream(name))
        return false;
    QByteArrayView got;
    while (nextBlock(got)) {
        // nextBlock() signals the end of the entry with true and an empty block.
        if (got.isEmpty())
            return true;
        if (!block(got)) {
            closeEntry();
            return false;
        }
    }
    return false;
}

bool ZipEntries::openStream(const QString &name)
{
    // Any stream still open is closed first.
    closeEntry();
    m_error.clear();
    m_entry = openEntry(name, SheetLimits::kMaxEntryBytes);
    if (!m_entry)
        return false;
    m_block.resize(kBlock);
    return true;
}

bool ZipEntries::nextBlock(QByteArrayView &block)
{
    block = {};
    if (!m_entry)
        return false;
    const zip_int64_t got = zip_fread(m_entry, m_block.data(), zip_uint64_t(m_block.size()));
    if (got < 0)
        m_error = QString::fromLocal8Bit(zip_file_strerror(m_entry));
    if (got <= 0 || !count(got)) {
        closeEntry();
        // The end of the entry (got == 0) gives true with an empty block; a read error or a passed
        // limit gives false. The entry is closed in both cases.
        return got == 0;
    }
    block = QByteArrayView(m_block.constData(), qsizetype(got));
    return true;
}

void ZipEntries::closeEntry()
{
    if (m_entry) {
        zip_fclose(m_entry);
        m_entry = nullptr;
    }
}
