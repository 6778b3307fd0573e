#include "desktop/FileLock.h"

#include "desktop/DurableFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far past any catalog, and apart, so the writer and the copies in use never
// meet. The same bytes as the Windows side.
off_t offsetOf(FileLock::Byte byte)
{
    return byte == FileLock::Byte::Writer ? off_t(0x7FFFFFFFFFFFFFF0LL) : off_t(0x7FFFFFFFFFFFFFE0LL);
}

int openFile(const QString &path, int flags)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int setLock(int fd, short type, off_t at)
{
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = at;
    range.l_len = 1;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &range);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

// A write-protected file takes no exclusive lock of this kind; the lock a
// copy in use holds is then only looked for.
bool someoneHolds(int fd, off_t at)
{
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = at;
    range.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &range) == 0 && range.l_type != F_UNLCK;
}

} // namespace

FileLock::~FileLock()
{
    unlock();
}

FileLock::Result FileLock::lock(const QString &path, Byte byte, Kind kind)
{
    unlock();
    int fd = openFile(path, O_RDWR);
    const bool readOnly = fd < 0 && errno == EACCES;
    if (readOnly)
        fd = openFile(path, O_RDONLY);
    if (fd < 0)
        return Result::Failed;
    const off_t at = offsetOf(byte);
    if (kind == Kind::Exclusive && readOnly) {
        if (someoneHolds(fd, at)) {
            ::close(fd);
            return Result::Busy;
        }
        m_handle = fd;
        return Result::Locked;
    }
    if (setLock(fd, kind == Kind::Shared ? F_RDLCK : F_WRLCK, at) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EAGAIN || error == EACCES ? Result::Busy : Result::Failed;
    }
    m_handle = fd;
    return Result::Locked;
}

void FileLock::unlock()
{
    if (m_handle != kNoHandle) {
        ::close(int(m_handle));
        m_handle = kNoHandle;
    }
}

bool FileLock::isFileAt(const QString &path) const
{
    struct stat held = {}, named = {};
    return isLocked() && ::fstat(int(m_handle), &held) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0
        && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool FileLock::replaceWith(const QString &from, const QString &path, QString *error)
{
    // A rename takes the name from the old file in one step; the old file
    // goes with the last handle, this one among them.
    return isLocked() && DurableFile::replace(from, path, error);
}
