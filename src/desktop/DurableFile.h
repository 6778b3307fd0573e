#pragma once

#include <QString>

class QFile;

// A file that must reach the disk whole before it takes the place of
// another: written under a temporary name in the same folder, flushed down
// to the disk, then renamed over the old one in a single step, so a power
// cut or a pulled stick leaves either the old file or the new one.
namespace DurableFile {

// Writes what `file` (open for writing) still buffers and waits until the
// disk holds all of it: fsync on POSIX, FlushFileBuffers on Windows.
bool syncToDisk(QFile &file);

// Renames `from` to `to`, replacing a file at `to` in one step;
// `error` gets the system's reason on failure.
bool replace(const QString &from, const QString &to, QString *error);

} // namespace DurableFile
