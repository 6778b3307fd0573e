/*
 * Tests containment on absolute, cleaned paths ending in "/", so "/data2" is not inside "/data".
 */
#include "desktop/SystemPaths.h"

#include <QDir>
#include <QFileInfo>

namespace SystemPaths {

bool isInside(const QString &folder, const QString &parent)
{
    const QString a = QDir::cleanPath(QFileInfo(folder).absoluteFilePath()) + u'/';
    const QString b = QDir::cleanPath(QFileInfo(parent).absoluteFilePath()) + u'/';
    return a.startsWith(b, nameCase());
}

} // namespace SystemPaths
