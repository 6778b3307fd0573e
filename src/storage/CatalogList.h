#pragma once

#include <QString>
#include <QStringList>

// The set of catalogs is the set of "*.fil" files lying directly in the
// program folder; there is no index of them.
namespace CatalogList {

// File names (no folder) of the regular files whose names end with ".fil" in
// any case, sorted with A-Z equal to a-z and every other character by its code.
QStringList files(const QString &folder);

// The order of the list: A to Z compare as a to z, nothing else folds.
bool lessAZ(const QString &a, const QString &b);

// The thirteen characters the name field swallows when typed.
bool isRefusedCharacter(QChar c);

// False for a name that would reach outside the program folder: one holding
// a path separator or a drive colon.
bool staysInFolder(const QString &name);

// A name files() lists that stays in the folder: it ends with ".fil" in
// any case and holds no path separator or drive colon.
bool isCatalogFileName(const QString &name);

// Creates an empty catalog file where nothing of that name exists yet; on
// failure `error` gets the failure's own text.
bool createEmpty(const QString &path, QString *error);

// The catalog name of a list entry: the file name less its last four
// characters.
QString catalogName(const QString &fileName);

} // namespace CatalogList
