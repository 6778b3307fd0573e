/*
 * Reads the entries of a zip archive through libzip, either whole or one block at a time, and caps
 * how many bytes each entry may inflate to. open() comes first. read() gathers one named entry
 * into memory under wholeBytes. openStream() and nextBlock(), or scan() over them, give 256 kB
 * blocks of one entry at a time and share m_entry, m_block and the inflated count. Going over a
 * limit, by the header's stated size or by the bytes actually inflated, puts m_limits.tooBig()
 * into m_limit and m_error. claimedEntries() reads the end records straight from the file.
 */
#include "storage/ZipEntries.h"

#include <QFile>

#include <zip.h>

#include <algorithm>
#include <limits>

namespace {

// Each zip_fread asks for up to this many bytes; an open stream holds one buffer of this size.
constexpr qsizetype kZipBlock = 256 * 1024;

// The file type bits of a Unix mode, as zip archives carry them in the high
// half of the external attributes (the values of <sys/stat.h>, which
// Windows lacks).
constexpr zip_uint32_t kUnixTypeMask = 0170000;
constexpr zip_uint32_t kUnixPlainFile = 0100000;
// The MS-DOS attribute of a folder, in the low byte.
constexpr zip_uint32_t kDosFolder = 0x10;

// The end records of a zip archive: the last lies within the last 64 kB
// and 22 bytes (its comment at most 65,535 bytes long).
constexpr qint64 kEndSearch = 65535 + 22;
// The fixed sizes of the end record, the zip64 locator and the zip64 end record, without their
// variable parts.
constexpr int kEndSize = 22;
constexpr int kLocatorSize = 20;
constexpr int kZip64EndSize = 56;

// Reads size bytes at at as a little-endian number, starting from the last byte: 0x34 0x12 gives
// 0x1234. Callers keep at + size within bytes.
quint64 littleEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

QString zipError(zip_t *archive)
{
    return QString::fromLocal8Bit(zip_strerror(archive));
}

} // namespace

ZipEntries::ZipEntries(const ZipLimits &limits)
    : m_limits(limits)
{
}

// Any open stream is closed before the archive it reads from is discarded.
ZipEntries::~ZipEntries()
{
    closeEntry();
    if (m_archive)
        zip_discard(m_archive);
}

// Returns the largest entry count claimed by any end record in the file's tail, or -1 when the
// file cannot be opened or seeked.
qint64 ZipEntries::claimedEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 start = std::max<qint64>(0, file.size() - kEndSearch);
    if (!file.seek(start))
        return -1;
    const QByteArray tail = file.read(kEndSearch);
    qint64 most = 0;
    // Signatures are walked from the last one to the first, each search stopping before the
    // previous hit; a hit at 0 ends the walk.
    for (qsizetype at = tail.lastIndexOf("PK\x05\x06"); at >= 0;
         at = at > 0 ? tail.lastIndexOf("PK\x05\x06", at - 1) : -1) {
        // A signature too close to the end to hold a whole record is skipped.
        if (at + kEndSize > tail.size())
            continue;
        // Offset 10 of the classic end record holds the two-byte total entry count, so it is at
        // most 65,535.
        most = std::max<qint64>(most, qint64(littleEndian(tail, at + 10, 2)));
        // A zip64 end record, found through the locator just before.
        if (at < kLocatorSize || !tail.mid(at - kLocatorSize, 4).startsWith("PK\x06\x07"))
            continue;
        // Bytes 8 to 15 of the locator give the zip64 end record's offset in the file.
        const quint64 record = littleEndian(tail, at - kLocatorSize + 8, 8);
        QByteArray zip64;
        if (record <= quint64(file.size()) && file.seek(qint64(record)))
            zip64 = file.read(kZip64EndSize);
        if (zip64.size() == kZip64EndSize && zip64.startsWith("PK\x06\x06")) {
            // Offsets 24 and 32 hold the entries on this disk and in total; the larger one counts,
            // clamped to fit a qint64.
            const quint64 claimed = std::max(littleEndian(zip64, 24, 8), littleEndian(zip64, 32, 8));
            most = std::max<qint64>(most,
                                    qint64(std::min<quint64>(claimed, quint64(std::numeric_limits<qint64>::max()))));
        }
    }
    return most;
}

QByteArray ZipEntries::nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // libzip takes UTF-8 names on Windows
#else
    // Elsewhere the name goes through Qt's file-name encoding.
    return QFile::encodeName(path);
#endif
}

bool ZipEntries::open(const QString &path)
{
    int error = 0;
    m_archive = zip_open(nativePath(path).constData(), ZIP_RDONLY, &error);
    if (!m_archive) {
        zip_error_t e;
        // zip_open gives only an error code, so a zip_error_t is built from that code to get a
        // message.
        zip_error_init_with_code(&e, error);
        m_error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    return true;
}

bool ZipEntries::contains(const QString &name) const
{
    // With flags 0 the name must match exactly, case included.
    return m_archive && zip_name_locate(m_archive, name.toUtf8().constData(), 0) >= 0;
}

qint64 ZipEntries::count() const
{
    return m_archive ? qint64(zip_get_num_entries(m_archive, 0)) : 0;
}

ZipEntries::Info ZipEntries::info(qint64 index) const
{
    Info info;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // When the entry cannot be stat'ed, a default Info comes back; a field whose stat bit is unset
    // keeps its default too.
    if (!m_archive || index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0)
        return info;
    if (stat.valid & ZIP_STAT_NAME)
        info.name = QString::fromUtf8(stat.name);
    if (stat.valid & ZIP_STAT_ENCRYPTION_METHOD)
        info.encrypted = stat.encryption_method != ZIP_EM_NONE;
    if (stat.valid & ZIP_STAT_COMP_METHOD)
        info.methodKnown = zip_compression_method_supported(stat.comp_method, 0) != 0;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(m_archive, zip_uint64_t(index), 0, &system, &attributes) != 0)
        return info;
    // The Unix mode sits in the high 16 bits: a folder's mode 040755 gives type 040000, which is
    // not a plain file.
    const zip_uint32_t unixType = (attributes >> 16) & kUnixTypeMask;
    // Entries from other systems, or with no type bits, are judged by their name and DOS attribute
    // alone.
    const bool plainByMode = system != ZIP_OPSYS_UNIX || unixType == 0 || unixType == kUnixPlainFile;
    info.plainFile = !info.name.endsWith(u'/') && !(attributes & kDosFolder) && plainByMode;
    return info;
}

// The entry, unless its own header already claims more than `limit` bytes.
zip_file *ZipEntries::openEntry(qint64 index, qint64 limit)
{
    // Reset first, so count() measures this entry only, even when opening fails.
    m_inflated = 0;
    m_entryLimit = limit;
    if (!m_archive || index < 0)
        return nullptr;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The stated size is checked before anything is inflated; when the header gives no size, only
    // count() guards.
    if (zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
        && stat.size > zip_uint64_t(limit)) {
        m_limit = m_limits.tooBig(limit);
        m_error = m_limit;
        return nullptr;
    }
    zip_file_t *entry = zip_fopen_index(m_archive, zip_uint64_t(index), 0);
    if (!entry)
        m_error = zipError(m_archive);
    return entry;
}

// Adds one block to the running total. Reaching the limit exactly still passes: with limit 100,
// 100 bytes pass and 101 fail.
bool ZipEntries::count(qint64 got)
{
    m_inflated += got;
    if (m_inflated <= m_entryLimit)
        return true;
    m_limit = m_limits.tooBig(m_entryLimit);
    m_error = m_limit;
    return false;
}

bool ZipEntries::read(const QString &name, QByteArray &bytes)
{
    bytes.clear();
    const zip_int64_t index = m_archive ? zip_name_locate(m_archive, name.toUtf8().constData(), 0) : -1;
    // An unknown name leaves index at -1, so openEntry() fails and this message stays.
    if (m_archive && index < 0)
        m_error = zipError(m_archive);
    zip_file_t *entry = openEntry(index, m_limits.wholeBytes);
    if (!entry)
        return false;
    QByteArray block(kZipBlock, Qt::Uninitialized);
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
    // Bytes are kept only when the entry was read to its end (got 0) within the limit.
    if (!whole || got != 0)
        bytes.clear();
    return whole && got == 0;
}

// Gives each block of the named entry to block and returns true at the end. It returns false when
// the entry cannot be opened, a read fails, a limit is passed or block returns false, which closes
// the entry early.
bool ZipEntries::scan(const QString &name, const std::function<bool(QByteArrayView)> &block)
{
    if (!openStream(name))
        return false;
    QByteArrayView got;
    while (nextBlock(got)) {
        // An empty block with true from nextBlock() marks the end; the entry is already closed.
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
    // Any stream still open is closed and the old error cleared, so one entry streams at a time.
    closeEntry();
    m_error.clear();
    const zip_int64_t index = m_archive ? zip_name_locate(m_archive, name.toUtf8().constData(), 0) : -1;
    if (m_archive && index < 0)
        m_error = zipError(m_archive);
    return startStream(index, m_limits.streamBytes);
}

bool ZipEntries::openStream(qint64 index, qint64 limit)
{
    closeEntry();
    m_error.clear();
    return startStream(index, limit);
}

bool ZipEntries::startStream(qint64 index, qint64 limit)
{
    m_entry = openEntry(index, limit);
    if (!m_entry)
        return false;
    // The buffer is reused by every nextBlock(), so a view it gives lasts only until the next
    // call.
    m_block.resize(kZipBlock);
    return true;
}

bool ZipEntries::nextBlock(QByteArrayView &block)
{
    // Gives true with an empty block at the end of the entry, and false on a read error or a
    // limit; in both cases the entry is closed.
    block = {};
    if (!m_entry)
        return false;
    const zip_int64_t got = zip_fread(m_entry, m_block.data(), zip_uint64_t(m_block.size()));
    if (got < 0)
        m_error = QString::fromLocal8Bit(zip_file_strerror(m_entry));
    if (got <= 0 || !count(got)) {
        closeEntry();
        return got == 0;
    }
    block = QByteArrayView(m_block.constData(), qsizetype(got));
    return true;
}

void ZipEntries::closeEntry()
{
    // Does nothing when no entry is open; the archive stays open.
    if (m_entry) {
        zip_fclose(m_entry);
        m_entry = nullptr;
    }
}
