#include "storage/BackupManifest.h"

#include "storage/BackupTexts.h"
#include "storage/CatalogList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <optional>

namespace {

constexpr int kManifestFormat = 1;
constexpr int kSha256Bytes = 32;
// A terabyte: more than any file of a collection, and little enough that
// the sizes of every entry add up without overflow.
constexpr double kMaxEntrySize = double(qint64(1) << 40);

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

#ifdef Q_OS_WIN
// A name Windows would read as something else: a device, or a name whose
// trailing dots and blanks it drops.
bool windowsRefuses(const QString &part)
{
    static const QString refused = QStringLiteral("<>\"|?*");
    for (QChar c : part) {
        if (refused.contains(c))
            return true;
    }
    if (part.endsWith(u'.') || part.endsWith(u' '))
        return true;
    const QString stem = part.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices { "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",
                                       "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3",
                                       "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9" };
    return devices.contains(stem);
}
#endif

std::optional<BackupEntry> readEntry(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue size = o.value(QLatin1String("size"));
    const QByteArray sha = o.value(QLatin1String("sha256")).toString().toLatin1();
    if (!name.isString() || !size.isDouble())
        return std::nullopt;
    const double bytes = size.toDouble();
    if (!(bytes >= 0 && bytes <= kMaxEntrySize) || bytes != double(qint64(bytes)))
        return std::nullopt;
    const QByteArray hash = QByteArray::fromHex(sha);
    if (sha.size() != 2 * kSha256Bytes || hash.size() != kSha256Bytes || hash.toHex() != sha.toLower())
        return std::nullopt;
    BackupEntry entry;
    entry.name = name.toString();
    entry.size = qint64(bytes);
    entry.sha256 = hash;
    entry.modified = QDateTime::fromString(o.value(QLatin1String("modified")).toString(), Qt::ISODate);
    return entry;
}

} // namespace

namespace BackupManifest {

QString entryName()
{
    return QStringLiteral("velbano-copia.json");
}

QByteArray write(const BackupContents &contents)
{
    QJsonArray files;
    for (const BackupEntry &e : contents.entries) {
        files.append(QJsonObject { { "name", e.name },
                                   { "size", double(e.size) },
                                   { "sha256", QString::fromLatin1(e.sha256.toHex()) },
                                   { "modified", e.modified.toUTC().toString(Qt::ISODate) } });
    }
    const QJsonObject root { { "format", kManifestFormat },
                             { "program", "Velbano" },
                             { "version", contents.version },
                             { "made", contents.made.toUTC().toString(Qt::ISODate) },
                             { "files", files } };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool read(const QByteArray &bytes, BackupContents *contents, QString *reason)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *reason = BackupTexts::manifestDamaged(QStringLiteral("non è un testo JSON"));
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("program")).toString() != QLatin1String("Velbano")
        || root.value(QLatin1String("format")).toInt() != kManifestFormat) {
        *reason = BackupTexts::manifestDamaged(QStringLiteral("non è l'elenco di una copia del programma"));
        return false;
    }
    const QJsonArray files = root.value(QLatin1String("files")).toArray();
    if (files.size() > kMaxEntries) {
        *reason = BackupTexts::tooManyEntries(kMaxEntries);
        return false;
    }
    contents->version = root.value(QLatin1String("version")).toString();
    contents->made = QDateTime::fromString(root.value(QLatin1String("made")).toString(), Qt::ISODate);
    contents->entries.clear();
    contents->entries.reserve(files.size());
    for (const QJsonValue &value : files) {
        const std::optional<BackupEntry> entry = readEntry(value);
        if (!entry) {
            *reason = BackupTexts::manifestDamaged(
                QStringLiteral("la voce %1 non ha nome, dimensione e impronta").arg(contents->entries.size() + 1));
            return false;
        }
        contents->entries.append(*entry);
    }
    return true;
}

QString refusal(const QString &name, const BackupScope &scope)
{
    if (name.startsWith(u'/'))
        return BackupTexts::absolutePath();
    if (name.contains(u'\\'))
        return BackupTexts::backslash();
    if (name.contains(u':'))
        return BackupTexts::driveOrColon();
    if (std::any_of(name.begin(), name.end(), isControl))
        return BackupTexts::badCharacters();
    const QStringList parts = name.split(u'/');
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return BackupTexts::climbs();
#ifdef Q_OS_WIN
        if (windowsRefuses(part))
            return BackupTexts::badCharacters();
#endif
    }
    if (parts.size() > 2)
        return BackupTexts::tooDeep();
    if (parts.size() == 2)
        return scope.folders.contains(parts[0]) ? QString() : BackupTexts::unknownFolder();
    if (name == entryName() || scope.files.contains(name) || CatalogList::isCatalogFileName(name))
        return {};
    return BackupTexts::notProgramFile();
}

QString folded(const QString &name)
{
    return name.toCaseFolded();
}

} // namespace BackupManifest
