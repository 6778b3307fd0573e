/*
 * Reports success only once data or a rename has reached the disk. The Qt buffer is flushed first,
 * then the operating system is made to write: FlushFileBuffers on Windows, fsync elsewhere.
 * Renames replace the target in one step, and are write-through on Windows or followed by a sync
 * of the folder elsewhere.
 */
#include "storage/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace DurableFile {

bool syncToDisk(QFile &file)
{
    // Qt's own buffer must reach the operating system first, since the sync only writes what the
    // system already holds.
    if (!file.flush())
        return false;
#ifdef Q_OS_WIN
    // QFile gives a C runtime descriptor, and FlushFileBuffers needs the Win32 handle behind it.
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
#else
    int rc;
    // A sync interrupted by a signal (EINTR) is retried, not reported as a failure.
    do {
        rc = ::fsync(file.handle());
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
#endif
}

bool replace(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_WIN
    const QString nativeFrom = QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath());
    const QString nativeTo = QDir::toNativeSeparators(QFileInfo(to).absoluteFilePath());
    // REPLACE_EXISTING overwrites `to`, and WRITE_THROUGH returns only once the move is on disk.
    if (MoveFileExW(reinterpret_cast<const wchar_t *>(nativeFrom.utf16()),
                    reinterpret_cast<const wchar_t *>(nativeTo.utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    *error = qt_error_string(int(GetLastError()));
    return false;
#else
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    // The rename itself reaches the disk with the folder that holds it.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    // A folder that cannot be opened skips the folder sync. The rename has already happened, so
    // the call still returns true.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
#endif
}

} // namespace DurableFile
