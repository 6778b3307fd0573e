#pragma once

#include <QString>
#include <QStringView>

// The folder "Documenti_Allegati" of the program folder: one flat folder
// holding, under their own bare names, copies of the files attached to the
// cards of every catalog. A card keeps only the bare name.
namespace AttachmentFolder {

// Ends with "/".
QString folder();

// A name that stays inside the folder once joined to it: not empty, no path
// separator, no drive letter, not made of dots alone ("." and "..").
bool isBareName(QStringView name);

// The path of the attachment named `name` (trimmed); empty when the name is
// not a bare name or names a folder there, so it is never used as a path.
QString pathOf(QStringView name);

// `name` as every system the program runs on can hold it, so that a copy
// made under it on one is backed up and restored on any other: a colon,
// one of <>"|?*, a backslash or slash and a control character become "_",
// and so do the dots and blanks at its end; a name Windows keeps for a
// device (CON, NUL.txt) gets "_" in front.
QString storableName(const QString &name);

// Creates the folder with any missing parent; true when it exists afterwards.
bool ensureFolder();

// Copies `source` to `target`, replacing a file there only once the copy is
// complete; false when the source cannot be read or the target written.
// Where the folder refuses new files but a file at `target` can be written
// (a write-protected share), that file is written over in place; `damaged`
// tells whether a failure then left it neither as it was nor the copy.
bool copyIn(const QString &source, const QString &target, bool *damaged = nullptr);

} // namespace AttachmentFolder
