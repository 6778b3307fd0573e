#pragma once

#include "desktop/FileLock.h"
#include "storage/TSchedaFrancobollo.h"

#include <QFile>
#include <QString>

#include <chrono>
#include <functional>

// A catalog file: 3284-byte cards back to back, nothing else. The count is
// the size divided by 3284, rounded down; an incomplete tail is never read and
// the next append writes over it.
//
// An instance is opened by one handler and closed before it returns (the
// destructor closes on every path). Every handler opens the file for reading
// and writing, so a catalog without write permission fails in every window
// alike. A writer holds an exclusive lock (FileLock's writer byte) from open
// to close, so two copies of the program sharing a folder never append into
// the same position; readers take no lock and are never held up.
class CatalogFile
{
public:
    // Read: no lock. Write: waits for the writer lock, at most lockWait().
    enum class Mode { Read, Write };

    explicit CatalogFile(const QString &path);
    ~CatalogFile();
    CatalogFile(const CatalogFile &) = delete;
    CatalogFile &operator=(const CatalogFile &) = delete;

    // Creates the file empty only when it does not exist; an existing file
    // that cannot be opened is reported, never replaced. A writer that finds
    // the lock held by another program calls `waiting` once and tries again
    // until lockWait() has passed, then fails.
    bool open(Mode mode, const std::function<void()> &waiting = {});

    // How long a writer waits for another program's lock: 10 seconds.
    static std::chrono::milliseconds lockWait();
    static void setLockWaitForTesting(std::chrono::milliseconds wait);
    // True when a writer, in this program or another, holds the lock of the
    // catalog at `path` right now; never waits.
    static bool writerLockHeld(const QString &path);
    void close();
    bool isOpen() const { return m_file.isOpen(); }

    qint64 count() const;
    // Positions are 1-based and must lie within 1..count().
    bool read(qint64 position, TSchedaFrancobollo &card);
    bool overwrite(qint64 position, const TSchedaFrancobollo &card);
    // Writes at count() * 3284 and returns the new position, or 0 on failure.
    qint64 append(const TSchedaFrancobollo &card);

    // For appends of many cards at once (CardAppend): the length in bytes,
    // an incomplete tail included; whole cards written at count() * 3284;
    // and the way back to `size` bytes whose last ones are `tail`.
    qint64 size() const;
    bool appendCards(const char *cards, qint64 number);
    bool restore(qint64 size, const QByteArray &tail);

    // Reads `cards` whole cards starting at `position` into `buffer`
    // (cards * 3284 bytes), for scans that walk the whole file.
    bool readCards(qint64 position, qint64 cards, char *buffer);

    QString errorString() const { return m_file.errorString(); }
    const QString &path() const { return m_path; }

private:
    bool writeAt(qint64 index, const TSchedaFrancobollo &card);
    bool written(bool ok);
    bool lockExclusive(const std::function<void()> &waiting);
    bool tryLock(bool *busy);
    void unlock();

    bool canWrite() const;

    QString m_path;
    QFile m_file;
    FileLock m_lock;
};
