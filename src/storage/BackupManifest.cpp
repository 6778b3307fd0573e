/*
 * Converts a backup's contents to the JSON manifest and back, and judges entry names. write emits
 * the format, program, version, UTC dates and a hex SHA-256 for each file. read refuses bytes that
 * fail to parse, are not marked as this program's format 1, list too many files, or hold any
 * malformed entry. refusal judges only where a name sits against the scope. unwritable judges its
 * characters for Windows by reusing AttachmentFolder::storableName, so attachment names and
 * restore agree on what Windows takes.
 */
#include "storage/BackupManifest.h"

#include "storage/AttachmentFolder.h"
#include "storage/BackupTexts.h"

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

// Why Windows refuses `part`, one folder's or file's name; empty when it
// takes it. The attachment window stores under names it takes.
QString windowsRefuses(const QString &part)
{
    // A part that storableName leaves unchanged is one Windows takes; otherwise the checks below
    // find which rewrite applied.
    if (AttachmentFolder::storableName(part) == part)
        return {};
    if (part.contains(u'\\'))
        return BackupTexts::windowsRefuses(BackupTexts::backslashNamed());
    if (part.contains(u':'))
        return BackupTexts::windowsRefuses(BackupTexts::colonNamed());
    if (std::any_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return BackupTexts::windowsRefuses(BackupTexts::controlNamed());
    static const QString reserved = QStringLiteral("<>\"|?*");
    if (std::any_of(part.begin(), part.end(), [](QChar c) { return reserved.contains(c); }))
        return BackupTexts::windowsRefuses(BackupTexts::reservedNamed());
    if (part.endsWith(u'.') || part.endsWith(u' '))
        return BackupTexts::windowsRefusesEnding();
    // Reached only when storableName changed nothing listed above, which leaves the device-name
    // prefix: "nul.txt" passes "NUL".
    return BackupTexts::windowsDevice(part.section(u'.', 0, 0).trimmed().toUpper());
}

std::optional<BackupEntry> readEntry(const QJsonValue &value)
{
    const QJsonObject o = value.toObject();
    const QJsonValue name = o.value(QLatin1String("name"));
    const QJsonValue size = o.value(QLatin1String("size"));
    const QByteArray sha = o.value(QLatin1String("sha256")).toString().toLatin1();
    // The size must be a JSON number; a string such as "12" is refused.
    if (!name.isString() || !size.isDouble())
        return std::nullopt;
    const double bytes = size.toDouble();
    // The negated comparison also refuses NaN; 1.5 fails because qint64(1.5) is 1, and anything
    // above 2^40 fails.
    if (!(bytes >= 0 && bytes <= kMaxEntrySize) || bytes != double(qint64(bytes)))
        return std::nullopt;
    const QByteArray hash = QByteArray::fromHex(sha);
    // The hex must be 64 characters, decode to 32 bytes, and match its own re-encoding. fromHex
    // skips non-hex characters, so any of those fails the round trip, while uppercase hex passes.
    if (sha.size() != 2 * kSha256Bytes || hash.size() != kSha256Bytes || hash.toHex() != sha.toLower())
        return std::nullopt;
    BackupEntry entry;
    entry.name = name.toString();
    entry.size = qint64(bytes);
    entry.sha256 = hash;
    // A missing or malformed date gives an invalid QDateTime rather than refusing the entry.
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
    // Valid JSON whose top level is an array or a scalar is refused too.
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *reason = BackupTexts::manifestDamaged(QStringLiteral("non è un testo JSON"));
        return false;
    }
    const QJsonObject root = doc.object();
    // toInt() of a missing key gives 0, so a manifest without "format" fails here.
    if (root.value(QLatin1String("program")).toString() != QLatin1String("Velbano")
        || root.value(QLatin1String("format")).toInt() != kManifestFormat) {
        *reason = BackupTexts::manifestDamaged(QStringLiteral("non è l'elenco di una copia del programma"));
        return false;
    }
    const QJsonArray files = root.value(QLatin1String("files")).toArray();
    // The count is checked before reserve(), so a huge claimed list allocates nothing.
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
    const QStringList parts = name.split(u'/');
    for (const QString &part : parts) {
        // An empty part catches "a//b" and a trailing slash such as "Documenti_Allegati/".
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return BackupTexts::climbs();
    }
    // Scope folders are flat, so "folder/file" is the deepest name allowed.
    if (parts.size() > 2)
        return BackupTexts::tooDeep();
    if (parts.size() == 2)
        return scope.folders.contains(parts[0]) ? QString() : BackupTexts::unknownFolder();
    // At the top level a catalog is matched case-insensitively: "A.FIL" is taken.
    if (name == entryName() || scope.files.contains(name) || name.endsWith(QLatin1String(".fil"), Qt::CaseInsensitive))
        return {};
    return BackupTexts::notProgramFile();
}

QString unwritable(const QString &name, FileNameRules rules)
{
    if (rules == FileNameRules::Posix)
        return {};
    // A backslash is a separator there: a name holding one would land
    // elsewhere, and so would one starting with a drive.
    for (const QString &part : name.split(u'/')) {
        const QString why = windowsRefuses(part);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QString folded(const QString &name)
{
    // "Foto.JPG" and "foto.jpg" fold to one key, so two entries differing only in case can be
    // detected.
    return name.toCaseFolded();
}

} // namespace BackupManifest
