#include "desktop/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>

namespace DurableFile {

namespace {
constexpr int kRenameAttempts = 40;
constexpr DWORD kRenameRetryMs = 25;
} // namespace

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
}

bool replace(const QString &from, const QString &to, QString *error)
{
    const std::wstring nativeFrom = QDir::toNativeSeparators(QFileInfo(from).absoluteFilePath()).toStdWString();
    const std::wstring nativeTo = QDir::toNativeSeparators(QFileInfo(to).absoluteFilePath()).toStdWString();
    // Windows renames nothing over a read-only file: the flag is lifted for
    // the rename (the new file carries its own) and put back if it fails.
    const DWORD attributes = GetFileAttributesW(nativeTo.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
    if (readOnly)
        SetFileAttributesW(nativeTo.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    // Another program reading the old file for a moment (a copy at its login
    // reading the password) holds the rename up; it is tried again briefly.
    DWORD failure = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
        if (MoveFileExW(nativeFrom.c_str(), nativeTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        failure = GetLastError();
        if (failure != ERROR_SHARING_VIOLATION && failure != ERROR_ACCESS_DENIED)
            break;
        Sleep(kRenameRetryMs);
    }
    if (readOnly)
        SetFileAttributesW(nativeTo.c_str(), attributes);
    *error = qt_error_string(int(failure));
    return false;
}

} // namespace DurableFile
