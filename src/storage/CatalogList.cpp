/*
 * Lists, orders, checks and creates the catalog files of one folder. files() collects the ".fil"
 * names and sorts them with lessAZ, and staysInFolder() guards the names typed for new catalogs.
 * createEmpty() never overwrites an existing file, and catalogName() strips the four-character
 * extension back off.
 */
#include "storage/CatalogList.h"

#include "storage/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace CatalogList {

bool lessAZ(const QString &a, const QString &b)
{
    // Only the common prefix is compared with A-Z folded: "ab" sorts before "Bc" because 'a' <
    // 'b'.
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = Text::lowerAZ(a[i].unicode());
        const char16_t cb = Text::lowerAZ(b[i].unicode());
        if (ca != cb)
            return ca < cb;
    }
    // With an equal folded prefix, the shorter name comes first, so "ab" comes before "abc".
    if (a.size() != b.size())
        return a.size() < b.size();
    // "AB" and "ab" fold equal, so they are ordered by raw code units: 'A' (0x41) < 'a' (0x61).
    return a < b; // a stable order for names that differ in case only
}

QStringList files(const QString &folder)
{
    QStringList names;
    const QDir dir(folder);
    // Hidden and system files are listed too. No order is asked for, since the names are sorted
    // afterwards.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &fi : entries) {
        if (fi.isFile() && fi.fileName().endsWith(QLatin1String(".fil"), Qt::CaseInsensitive))
            names.append(fi.fileName());
    }
    std::sort(names.begin(), names.end(), lessAZ);
    return names;
}

bool isRefusedCharacter(QChar c)
{
    static const QString refused = QStringLiteral("\"*/:<>?\\\u00B0\u00C7\u00D1\u00E7\u00F1");
    return refused.contains(c);
}

bool staysInFolder(const QString &name)
{
    // A colon names a drive or a stream on Windows.
    return !name.contains(u'/') && !name.contains(u'\\') && !name.contains(u':');
}

bool isCatalogFileName(const QString &name)
{
    return name.endsWith(QLatin1String(".fil"), Qt::CaseInsensitive) && staysInFolder(name);
}

bool createEmpty(const QString &path, QString *error)
{
    QFile file(path);
    // A folder of that name gets its own message rather than the open call's error text.
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("Impossibile creare il file %1: esiste una cartella con lo stesso nome.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    // NewOnly fails when anything already exists at `path`, so an existing catalog is never
    // truncated.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QString catalogName(const QString &fileName)
{
    // The max keeps a name shorter than four characters from reaching left() with a negative
    // count, which would return the whole name. "ab" gives "".
    return fileName.left(std::max<qsizetype>(0, fileName.size() - 4));
}

} // namespace CatalogList
