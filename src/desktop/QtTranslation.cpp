#include "desktop/QtTranslation.h"

#include "storage/ProgramFolder.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const QString kFile = QStringLiteral("qtbase_it.qm");
const QString kShippedFolder = QStringLiteral("translations/");
} // namespace

QString QtTranslation::file()
{
    const QStringList candidates{ProgramFolder::path() + kShippedFolder + kFile,
                                 QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QLatin1Char('/') + kFile};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    return QString();
}

QString QtTranslation::install()
{
    static QString loaded = [] {
        auto *translator = new QTranslator(QCoreApplication::instance());
        const QString path = file();
        if (path.isEmpty() || !translator->load(path)) {
            delete translator;
            return QString();
        }
        QCoreApplication::installTranslator(translator);
        return path;
    }();
    return loaded;
}
