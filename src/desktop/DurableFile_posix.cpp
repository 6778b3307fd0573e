/*
 * Implements the POSIX side of DurableFile: fsync for a file's data, and rename followed by a
 * folder fsync for replacement.
 */
#include "desktop/DurableFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace DurableFile {

bool syncToDisk(QFile &file)
{
    if (!file.flush())
        return false;
    int rc;
    do {
        rc = ::fsync(file.handle());
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool replace(const QString &from, const QString &to, QString *error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *error = qt_error_string(errno);
        return false;
    }
    // The rename itself reaches the disk with the folder that holds it.
    const int folder = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    // A folder that cannot be opened leaves the rename done but not forced to disk, and the result
    // is still true.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace DurableFile
