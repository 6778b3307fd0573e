#include "storage/CatalogFile.h"

#include "storage/CatalogPresence.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace {
std::chrono::milliseconds g_lockWait = std::chrono::seconds(10);
constexpr std::chrono::milliseconds kLockRetry(50);
} // namespace

std::chrono::milliseconds CatalogFile::lockWait()
{
    return g_lockWait;
}

void CatalogFile::setLockWaitForTesting(std::chrono::milliseconds wait)
{
    g_lockWait = wait;
}

bool CatalogFile::writerLockHeld(const QString &path)
{
    CatalogFile probe(path);
    bool busy = false;
    if (probe.tryLock(&busy)) {
        probe.unlock();
        return false;
    }
    return busy;
}

CatalogFile::CatalogFile(const QString &path)
    : m_path(path)
    , m_file(path)
{
}

CatalogFile::~CatalogFile()
{
    close();
}

bool CatalogFile::open(Mode mode, const std::function<void()> &waiting)
{
    close();
    if (!QFileInfo::exists(m_path)) {
        // NewOnly: a file that appears meanwhile is opened, never truncated.
        QFile create(m_path);
        if (!create.open(QIODevice::WriteOnly | QIODevice::NewOnly) && !QFileInfo::exists(m_path)) {
            m_file.setFileName(m_path);
            return false;
        }
    }
    if (!m_file.open(QIODevice::ReadWrite))
        return false;
    if (mode == Mode::Write && !lockExclusive(waiting)) {
        m_file.close();
        return false;
    }
    return true;
}

void CatalogFile::close()
{
    // Everything written reaches the file before another writer may go on.
    if (m_file.isOpen())
        m_file.close();
    unlock();
}

bool CatalogFile::lockExclusive(const std::function<void()> &waiting)
{
    bool busy = false;
    if (tryLock(&busy))
        return true;
    if (!busy)
        return false;
    if (waiting)
        waiting();
    QDeadlineTimer deadline(g_lockWait);
    while (!deadline.hasExpired()) {
        QThread::msleep(std::min<qint64>(kLockRetry.count(), std::max<qint64>(deadline.remainingTime(), 1)));
        if (tryLock(&busy))
            return true;
        if (!busy)
            return false;
    }
    return false;
}

// One attempt; `busy` tells a lock held by someone else from a failure.
bool CatalogFile::tryLock(bool *busy)
{
    const FileLock::Result result = m_lock.lock(m_path, FileLock::Byte::Writer, FileLock::Kind::Exclusive);
    *busy = result == FileLock::Result::Busy;
    return result == FileLock::Result::Locked;
}

void CatalogFile::unlock()
{
    m_lock.unlock();
}

// Only the holder of the writer lock writes; a reader's handle never does.
bool CatalogFile::canWrite() const
{
    return m_file.isOpen() && m_lock.isLocked();
}

qint64 CatalogFile::count() const
{
    return m_file.isOpen() ? m_file.size() / TSchedaFrancobollo::Size : 0;
}

bool CatalogFile::read(qint64 position, TSchedaFrancobollo &card)
{
    return readCards(position, 1, card.data());
}

bool CatalogFile::readCards(qint64 position, qint64 cards, char *buffer)
{
    if (!m_file.isOpen() || position < 1 || cards < 0 || position - 1 + cards > count())
        return false;
    const qint64 bytes = cards * TSchedaFrancobollo::Size;
    return m_file.seek((position - 1) * TSchedaFrancobollo::Size) && m_file.read(buffer, bytes) == bytes;
}

bool CatalogFile::writeAt(qint64 index, const TSchedaFrancobollo &card)
{
    return written(m_file.seek(index * TSchedaFrancobollo::Size)
                   && m_file.write(card.data(), TSchedaFrancobollo::Size) == TSchedaFrancobollo::Size
                   && m_file.flush());
}

// The copy's mark on the catalog learns how long the file is now, so a file
// that is shorter later was not written by this program.
bool CatalogFile::written(bool ok)
{
    if (ok)
        CatalogPresence::wrote(m_path, m_file.size());
    return ok;
}

bool CatalogFile::overwrite(qint64 position, const TSchedaFrancobollo &card)
{
    if (!canWrite() || position < 1 || position > count())
        return false;
    return writeAt(position - 1, card);
}

qint64 CatalogFile::append(const TSchedaFrancobollo &card)
{
    if (!canWrite())
        return 0;
    const qint64 index = count();
    return writeAt(index, card) ? index + 1 : 0;
}

qint64 CatalogFile::size() const
{
    return m_file.isOpen() ? m_file.size() : 0;
}

bool CatalogFile::appendCards(const char *cards, qint64 number)
{
    if (!canWrite() || number < 0)
        return false;
    const qint64 bytes = number * TSchedaFrancobollo::Size;
    return written(m_file.seek(count() * TSchedaFrancobollo::Size) && m_file.write(cards, bytes) == bytes
                   && m_file.flush());
}

bool CatalogFile::restore(qint64 size, const QByteArray &tail)
{
    // The tail goes back first: it lies within the old length, so it needs
    // no room the disk may lack.
    if (!canWrite() || tail.size() > size)
        return false;
    const bool tailBack
        = tail.isEmpty() || (m_file.seek(size - tail.size()) && m_file.write(tail) == tail.size() && m_file.flush());
    return written(m_file.resize(size) && tailBack);
}
