#pragma once

#include "desktop/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#ifdef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#endif

// Fixtures for files the program may not use as it likes; header-only so that
// tests of the core need nothing but the core.

// Takes the write permission away. False when that does not hold for the user
// running the test (root ignores it): such a test skips, and CTest runs it
// again as an unprivileged user.
inline bool writeProtect(const QString &path)
{
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Tried, not read from the permissions: root on Linux, and Wine run by
    // root, open a read-only file for writing all the same.
    QFile probe(path);
    if (!probe.open(QIODevice::ReadWrite))
        return true;
    // Writable after all: the permission goes back, so that the next test can
    // remove the file (Windows refuses to remove a read-only file).
    probe.close();
    probe.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return false;
}

#define VELBANO_SKIP_UNLESS_PROTECTED(path)                                                                            \
    do {                                                                                                               \
        if (!writeProtect(path))                                                                                       \
            QSKIP("write protection does not hold for this user; CTest runs this again as an unprivileged user");      \
    } while (false)

// A folder in which nothing can be made or removed while this object lives
// (a program folder on a write-protected share): its files can still be
// reached, read and written. holds() is false when that does not hold for
// the user running the test (root ignores it).
class ProtectedFolder
{
public:
    explicit ProtectedFolder(const QString &path)
        : m_path(path)
        , m_before(QFile(path).permissions())
    {
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
    ~ProtectedFolder() { release(); }
    ProtectedFolder(const ProtectedFolder &) = delete;
    ProtectedFolder &operator=(const ProtectedFolder &) = delete;

    bool holds() const { return !QFileInfo(m_path).isWritable(); }
    // Gives the write permission back, so the folder can be used and removed.
    void release() { QFile(m_path).setPermissions(m_before); }

private:
    QString m_path;
    QFileDevice::Permissions m_before;
};

#define VELBANO_SKIP_UNLESS_FOLDER_PROTECTED(protection)                                                               \
    do {                                                                                                               \
        if (!(protection).holds())                                                                                     \
            QSKIP("write protection does not hold for this user; CTest runs this again as an unprivileged user");      \
    } while (false)

// Another program holding the catalog's writer lock: the lock taken as a
// writer takes it, on a handle of its own (which, as another program's, the
// program's own handles never share), kept on a thread of its own for
// `seconds`, or until this object goes.
class LockHolder
{
public:
    // False when the lock could not be taken.
    bool hold(const QString &path, double seconds = 60)
    {
        std::promise<bool> taken;
        std::future<bool> result = taken.get_future();
        m_thread = std::thread([this, path, seconds, &taken] {
            FileLock lock;
            const bool locked
                = lock.lock(path, FileLock::Byte::Writer, FileLock::Kind::Exclusive) == FileLock::Result::Locked;
            taken.set_value(locked);
            std::unique_lock<std::mutex> guard(m_mutex);
            m_released.wait_for(guard, std::chrono::duration<double>(seconds), [this] { return m_release; });
        });
        return result.get();
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    ~LockHolder() { release(); }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
};

// The files this process holds open, on any thread, as canonical paths
// (read from /proc; none elsewhere).
inline QStringList openFiles()
{
    QStringList files;
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::AllEntries | QDir::System))
        files << fd.symLinkTarget();
    return files;
}

// Whether this process holds the file open, on any thread. On Windows the
// probe is a handle that shares nothing: for that moment nobody else can
// open the file.
inline bool heldOpen(const QString &path)
{
#ifdef Q_OS_WIN
    // Windows refuses a handle that shares nothing while another is open.
    const int fd = _wsopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDONLY | _O_BINARY, _SH_DENYRW);
    if (fd < 0)
        return errno == EACCES;
    _close(fd);
    return false;
#else
    return openFiles().contains(QFileInfo(path).canonicalFilePath());
#endif
}

// The files inside `folder` this process holds open (none listed on Windows,
// where removing the folder fails on them instead).
inline QStringList heldOpenInside(const QString &folder)
{
    const QString inside = QFileInfo(folder).canonicalFilePath() + u'/';
    QStringList files = openFiles();
    files.removeIf([&](const QString &file) { return !file.startsWith(inside); });
    return files;
}
