#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

struct zip;
struct zip_file;

// What a reader of zip entries holds to, whatever an archive claims: the
// bytes an entry may inflate to, and the sentence that names the limit
// when an entry goes past it. The caller's own, so the sentence speaks of
// what the archive is to it (a spreadsheet, a backup).
struct ZipLimits
{
    qint64 streamBytes; // an entry read a block at a time
    qint64 wholeBytes; // an entry read whole
    QString (*tooBig)(qint64 limit);
};

// Reads the entries of a zip archive (XLSX and ODS files, backups). An
// entry can be read whole, or a block at a time as it is inflated, so a
// sheet of 100,000 rows or a photo store is never in memory at once. The
// bytes inflated are counted as they come out, against the size an entry may
// have, whatever the archive claims.
class ZipEntries
{
public:
    // One entry as the archive's central directory describes it.
    struct Info
    {
        QString name;
        // A folder entry, a link or any other kind of file than a plain
        // one, by its name or its external attributes.
        bool plainFile = false;
        // Bytes libzip cannot give back: locked by a password, or packed by
        // a method it does not know.
        bool encrypted = false;
        bool methodKnown = true;
    };

    explicit ZipEntries(const ZipLimits &limits);
    ~ZipEntries();
    ZipEntries(const ZipEntries &) = delete;
    ZipEntries &operator=(const ZipEntries &) = delete;

    bool open(const QString &path);
    bool contains(const QString &name) const;
    // The whole entry; false when it is missing or damaged.
    bool read(const QString &name, QByteArray &bytes);

    // The entries in the archive's order.
    qint64 count() const;
    Info info(qint64 index) const;

    // Hands the entry's bytes to `block` a block at a time, as they are
    // inflated, until the entry ends; false when the entry is missing,
    // damaged or past its size, or when `block` returned false to stop.
    bool scan(const QString &name, const std::function<bool(QByteArrayView)> &block);

    // Opens the entry to be read a block at a time with nextBlock().
    bool openStream(const QString &name);
    // The same, by position, stopped past `limit` bytes instead of the
    // limits' own.
    bool openStream(qint64 index, qint64 limit);
    // The next block of the entry opened by openStream(), valid until the
    // next call; an empty block at the entry's end. False when the entry is
    // damaged or past its size.
    bool nextBlock(QByteArrayView &block);

    const QString &errorString() const { return m_error; }
    // Set when an entry went past its size: the sentence naming the limit.
    const QString &limitMessage() const { return m_limit; }

    // The most entries any end record near the end of the file at `path`
    // claims (the archive's own or a zip64 one), read before libzip loads
    // that many into memory; -1 when the file cannot be read.
    static qint64 claimedEntries(const QString &path);

    // The name libzip expects for a file path on this platform.
    static QByteArray nativePath(const QString &path);

private:
    void closeEntry();
    zip_file *openEntry(qint64 index, qint64 limit);
    bool startStream(qint64 index, qint64 limit);
    // Counts `got` more bytes of the open entry; false past its limit.
    bool count(qint64 got);

    ZipLimits m_limits;
    zip *m_archive = nullptr;
    zip_file *m_entry = nullptr;
    QByteArray m_block;
    qint64 m_inflated = 0; // of the open entry
    qint64 m_entryLimit = 0;
    QString m_error;
    QString m_limit;
};
