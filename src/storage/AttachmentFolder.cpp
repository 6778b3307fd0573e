/*
 * Resolves attachment names to paths inside one folder under the program folder, rewrites names
 * into ones every supported system can hold, and copies files in. pathOf trims a name and admits
 * it only through isBareName before joining it to folder(), so no name reaches outside that
 * folder. copyIn streams the source through copyAll into a QSaveFile that is committed only once
 * whole. When the save file cannot be opened, copyIn falls back to writeInPlace over an existing
 * target, and `damaged` reports whether a failure left that file half-written.
 */
#include "storage/AttachmentFolder.h"

#include "storage/CommitWhole.h"
#include "storage/ProgramFolder.h"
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
    // A drive prefix is refused even without a separator: "C:x" would resolve relative to drive C
    // on Windows.
    if (name.size() >= 2 && name[1] == u':' && name[0].isLetter())
        return false;
    // Only a name with some character other than a dot passes: ".", ".." and "..." give false,
    // ".a" gives true.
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
    // A name that is an existing subfolder gives an empty path, so callers never treat a folder as
    // an attachment file.
    return QFileInfo(path).isDir() ? QString() : path;
}

QString storableName(const QString &name)
{
    static const QString refused = QStringLiteral(":<>\"|?*\\/");
    QString storable = name;
    for (QChar &c : storable) {
        if (c.unicode() < 0x20 || refused.contains(c))
            c = u'_';
    }
    // This walks back from the end and stops at the first other character: "a. ." becomes "a___".
    for (qsizetype i = storable.size() - 1; i >= 0 && (storable[i] == u'.' || storable[i] == u' '); --i)
        storable[i] = u'_';
    static const QStringList devices { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                       "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                       "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    // Only the part before the first dot, trimmed and uppercased, is compared: "nul.txt" becomes
    // "_nul.txt" and "con" becomes "_con".
    if (devices.contains(storable.section(u'.', 0, 0).trimmed().toUpper()))
        storable.prepend(u'_');
    return storable;
}

bool ensureFolder()
{
    return QDir().mkpath(folder()) && QFileInfo(folder()).isDir();
}

namespace {

constexpr qint64 kChunk = 1 << 20;

bool copyAll(QFile &in, QIODevice &out)
{
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(kChunk);
        // An empty read with no error is not a failure; the loop ends only at atEnd.
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            return false;
        // A short write counts as a failure.
        if (out.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Over the file already there, without truncating it first: a copy no longer
// than the file it replaces finds its room already taken.
bool writeInPlace(QFile &in, const QString &target, bool *damaged)
{
    QFile out(target);
    // ExistingOnly means this path never creates the file, because the folder refuses new ones.
    if (!out.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return false;
    *damaged = true;
    // Resizing to the write position cuts off the old tail: over a 10 MB file a 4 MB copy leaves
    // exactly 4 MB.
    if (!copyAll(in, out) || !out.resize(out.pos()) || !out.flush())
        return false;
    out.close();
    *damaged = out.error() != QFileDevice::NoError;
    return !*damaged;
}

} // namespace

bool copyIn(const QString &source, const QString &target, bool *damaged)
{
    bool ignored = false;
    // With no pointer given, the flag is written to a local, so callers may pass nullptr.
    if (!damaged)
        damaged = &ignored;
    *damaged = false;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        // A folder that refuses new files, the temporary one among them,
        // may still let its files be written: a share write-protected so.
        return QFileInfo(target).isFile() && writeInPlace(in, target, damaged);
    }
    if (!copyAll(in, out)) {
        // This discards the temporary file and leaves any file at `target` untouched.
        out.cancelWriting();
        return false;
    }
    return commitWhole(out);
}

} // namespace AttachmentFolder
