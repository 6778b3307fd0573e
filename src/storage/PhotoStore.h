#pragma once

#include <QString>
#include <QStringView>

// Where card photos live: the folder "Foto_Francobolli" of the program folder,
// one JPEG per card, "<catalog name>_Foto_<position>.jpg". Names are used as
// given (trimmed at both ends only): inner blanks and case stay.
namespace PhotoStore {

QString folder();
QString fileName(QStringView catalogName, QStringView position);
QString filePath(QStringView catalogName, QStringView position);

// True when the photo of every card of the catalog can be named: the longest
// name, with a position of 10 digits, fits the file system's 255 units of a
// file name (bytes where names are bytes, UTF-16 units on Windows).
bool namesFit(QStringView catalogName);

// Creates the folder with any missing parent; true when it exists afterwards.
bool ensureFolder();

} // namespace PhotoStore
