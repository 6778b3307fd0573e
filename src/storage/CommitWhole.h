#pragma once

class QSaveFile;

// Puts a QSaveFile's new content in place only when all of it reached the
// disk. QSaveFile::commit() (Qt 6.4) ignores a failed write of the bytes it
// still buffers: on a full disk it renames a short or empty file over the one
// it replaces and reports success. Flushing first turns that into a failure,
// and the file there stays as it was.
bool commitWhole(QSaveFile &file);
