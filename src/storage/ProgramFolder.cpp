/*
 * Gives the folder that data files are looked up in, always ending in "/": the executable's own
 * folder, unless setForTesting() was given a non-empty folder.
 */
#include "storage/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramFolder {
namespace {
QString &overridden()
{
    static QString folder;
    return folder;
}

QString withSeparator(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}
} // namespace

QString path()
{
    if (!overridden().isEmpty())
        return overridden();
    return withSeparator(QCoreApplication::applicationDirPath());
}

void setForTesting(const QString &folder)
{
    // An empty folder clears the override, so path() falls back to the executable's folder again;
    // backslashes become "/" before the separator check.
    overridden() = folder.isEmpty() ? QString() : withSeparator(QDir::fromNativeSeparators(folder));
}

} // namespace ProgramFolder
