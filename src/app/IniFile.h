#pragma once

#include <QString>

// The few operations the program needs on an initialisation file (sections in
// brackets, key=value lines). Section and key names compare without regard to
// the case of A to Z, as Windows does. The file is Windows-1252, or UTF-8 or
// UTF-16LE when it starts with their byte-order mark, as a text editor may save
// it; its lines may end in CR LF, LF or a lone CR, even mixed in one file.
namespace IniFile {

// The trimmed value, or an empty text when the file, section or key is missing.
QString readValue(const QString &path, const QString &section, const QString &key);

// Replaces that one line (or adds the key, and the section if needed) in the
// file's own encoding; every other byte of the file stays as it was. An added
// line ends as most lines of the file do. The file is replaced atomically
// where the folder allows it. False when it cannot be written.
bool writeValue(const QString &path, const QString &section, const QString &key, const QString &value);

// The same on the file's bytes.
QString valueIn(const QByteArray &content, const QString &section, const QString &key);
QByteArray withValue(const QByteArray &content, const QString &section, const QString &key, const QString &value);

} // namespace IniFile
