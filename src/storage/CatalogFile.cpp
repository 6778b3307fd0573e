#include "storage/CatalogFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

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
    *busy = false;
    // The lock lives on a handle of its own, opened on the same file: Qt does
    // not give out the native handle of a QFile on every platform.
#ifdef Q_OS_WIN
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_path).utf16()),
                           GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // A byte range far past any real data: it excludes other writers without
    // stopping anyone from reading the cards.
    OVERLAPPED ov = {};
    ov.Offset = 0xFFFFFFF0u;
    ov.OffsetHigh = 0x7FFFFFFFu;
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov)) {
        const DWORD error = GetLastError();
        *busy = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING;
        CloseHandle(h);
        return false;
    }
    m_lock = h;
    return true;
#else
    const QByteArray native = QFile::encodeName(m_path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        *busy = errno == EWOULDBLOCK;
        ::close(fd);
        return false;
    }
    m_lock = fd;
    return true;
#endif
}

void CatalogFile::unlock()
{
#ifdef Q_OS_WIN
    if (m_lock) {
        CloseHandle(static_cast<HANDLE>(m_lock));
        m_lock = nullptr;
    }
#else
    if (m_lock >= 0) {
        ::close(m_lock);
        m_lock = -1;
    }
#endif
}

// Only the holder of the writer lock writes; a reader's handle never does.
bool CatalogFile::canWrite() const
{
#ifdef Q_OS_WIN
    const bool locked = m_lock != nullptr;
#else
    const bool locked = m_lock >= 0;
#endif
    return m_file.isOpen() && locked;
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
    return m_file.seek(index * TSchedaFrancobollo::Size)
        && m_file.write(card.data(), TSchedaFrancobollo::Size) == TSchedaFrancobollo::Size && m_file.flush();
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
    return m_file.seek(count() * TSchedaFrancobollo::Size) && m_file.write(cards, bytes) == bytes && m_file.flush();
}

bool CatalogFile::restore(qint64 size, const QByteArray &tail)
{
    // The tail goes back first: it lies within the old length, so it needs
    // no room the disk may lack.
    if (!canWrite() || tail.size() > size)
        return false;
    const bool tailBack
        = tail.isEmpty() || (m_file.seek(size - tail.size()) && m_file.write(tail) == tail.size() && m_file.flush());
    return m_file.resize(size) && tailBack;
}
