#include "storage/AttachmentFolder.h"

#include "storage/ProgramFolder.h"
#include "storage/CommitWhole.h"
#include "storage/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace AttachmentFolder {

QString folder()
{
    return ProgramFolder::path() + QStringLiteral("Documenti_Allegati/");
}

bool isBareName(QStringView name)
{
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\'))
        return false;
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false;
    for (QChar c : name) {
        if (c != u'.')
            return true;
    }
    return false;
}

QString pathOf(QStringView name)
{
    const QString bare = Text::trimmed(name);
    if (!isBareName(bare))
        return QString();
    const QString path = folder() + bare;
    return QFileInfo(path).isDir() ? QString() : path;
}

bool ensureFolder()
{
    return QDir().mkpath(folder()) && QFileInfo(folder()).isDir();
}

bool copyIn(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    constexpr qint64 kChunk = 1 << 20;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty() && in.error() != QFile::NoError) {
            out.cancelWriting();
            return false;
        }
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
    }
    return commitWhole(out);
}

} // namespace AttachmentFolder
