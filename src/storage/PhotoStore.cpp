/*
 * Builds each card photo's name and path in the program folder's photo folder, checks a catalog's
 * names fit, and creates that folder.
 */
#include "storage/PhotoStore.h"

#include "storage/ProgramFolder.h"
#include "storage/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PhotoStore {

QString folder()
{
    return ProgramFolder::path() + QStringLiteral("Foto_Francobolli");
}

QString fileName(QStringView catalogName, QStringView position)
{
    return Text::trimmed(catalogName) + QStringLiteral("_Foto_") + Text::trimmed(position) + QStringLiteral(".jpg");
}

QString filePath(QStringView catalogName, QStringView position)
{
    return folder() + u'/' + fileName(catalogName, position);
}

bool namesFit(QStringView catalogName)
{
    // Ten digits stand for the longest position. Outside Windows the name is measured in the bytes
    // QFile::encodeName gives.
    const QString longest = fileName(catalogName, QStringLiteral("9999999999"));
#ifdef Q_OS_WIN
    const qsizetype units = longest.size();
#else
    const qsizetype units = QFile::encodeName(longest).size();
#endif
    return units <= 255;
}

bool ensureFolder()
{
    // The absolute path is created and then checked as a directory, so a plain file of that name
    // gives false.
    const QString path = QFileInfo(folder()).absoluteFilePath();
    return QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace PhotoStore
