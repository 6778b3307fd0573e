#include "desktop/FileLock.h"

#include "desktop/DurableFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace {

// Far past any catalog, and apart, so the writer and the copies in use never
// meet. The same bytes as the POSIX side.
DWORD highOf(FileLock::Byte)
{
    return 0x7FFFFFFFu;
}
DWORD lowOf(FileLock::Byte byte)
{
    return byte == FileLock::Byte::Writer ? 0xFFFFFFF0u : 0xFFFFFFE0u;
}

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

HANDLE handleOf(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// The volume and the file's index name a file whatever its name.
bool identity(HANDLE h, BY_HANDLE_FILE_INFORMATION *info)
{
    return h != INVALID_HANDLE_VALUE && GetFileInformationByHandle(h, info);
}

} // namespace

FileLock::~FileLock()
{
    unlock();
}

FileLock::Result FileLock::lock(const QString &path, Byte byte, Kind kind)
{
    unlock();
    // Reading is all a lock needs, so a read-only file takes one too; every
    // sharing is allowed, so this handle never stands in anyone's way.
    const HANDLE h
        = CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? Result::Busy : Result::Failed;
    OVERLAPPED ov = {};
    ov.Offset = lowOf(byte);
    ov.OffsetHigh = highOf(byte);
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (kind == Kind::Exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (!LockFileEx(h, flags, 0, 1, 0, &ov)) {
        const DWORD error = GetLastError();
        CloseHandle(h);
        return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Result::Busy : Result::Failed;
    }
    m_handle = reinterpret_cast<std::intptr_t>(h);
    return Result::Locked;
}

void FileLock::unlock()
{
    if (m_handle != kNoHandle) {
        CloseHandle(handleOf(m_handle));
        m_handle = kNoHandle;
    }
}

bool FileLock::isFileAt(const QString &path) const
{
    if (!isLocked())
        return false;
    const HANDLE named = CreateFileW(native(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION held = {}, there = {};
    const bool same = identity(handleOf(m_handle), &held) && identity(named, &there)
        && held.dwVolumeSerialNumber == there.dwVolumeSerialNumber && held.nFileIndexHigh == there.nFileIndexHigh
        && held.nFileIndexLow == there.nFileIndexLow;
    if (named != INVALID_HANDLE_VALUE)
        CloseHandle(named);
    return same;
}

bool FileLock::replaceWith(const QString &from, const QString &path, QString *error)
{
    if (!isLocked())
        return false;
    // Windows renames nothing over a file that is open, this lock's own
    // handle included: the old file steps aside under a name of its own
    // (the handle goes with it, so the lock holds throughout), the new one
    // takes the name, and the old one is deleted once the lock is let go.
    const QString aside
        = QStringLiteral("%1.%2.old").arg(path).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    // The durable rename waits out a program reading the file for a moment.
    if (!DurableFile::replace(path, aside, error))
        return false;
    if (!DurableFile::replace(from, path, error)) {
        MoveFileExW(native(aside).c_str(), native(path).c_str(), MOVEFILE_WRITE_THROUGH);
        return false;
    }
    unlock();
    const std::wstring old = native(aside);
    const DWORD attributes = GetFileAttributesW(old.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(old.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    DeleteFileW(old.c_str());
    return true;
}
