#pragma once

#include <QString>

// Qt's own texts in Italian: the buttons of the standard boxes, the file,
// print and preview dialogs. The translation comes from the program folder
// when the installation ships one (translations/qtbase_it.qm, as the
// installation rules put it there), else from Qt's own translations folder.
// `programFolder` is the folder of the installation, ending with "/".
namespace QtTranslation {

// The file the program loads, or an empty text when there is none.
QString file(const QString &programFolder);

// Loads that file into the application, once for the life of the process.
// Returns the file loaded, or an empty text when none could be.
QString install(const QString &programFolder);

} // namespace QtTranslation
