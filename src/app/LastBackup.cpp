/*
 * Keeps, for each program folder, the date and file of its last backup in an INI settings file:
 * the user's own, or one a test names. read and record open QSettings on that file and work inside
 * a group named from the folder's path. read gives nothing when the stored date is missing or is
 * not ISO text. line and isOld turn a record into the launcher's text and its warning, comparing
 * calendar days in local time.
 */
#include "app/LastBackup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace LastBackup {
namespace {

constexpr qint64 kOldAfterDays = 30;

// Empty unless a test has set it; settingsFile then uses it in place of the user's file.
QString &fileForTesting()
{
    static QString path;
    return path;
}

QString settingsFile()
{
    if (!fileForTesting().isEmpty())
        return fileForTesting();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Velbano/Velbano.ini");
}

// One group for each program folder; its path goes through a hash because
// slashes and drive letters mean something else in a key.
QString groupOf(const QString &programFolder)
{
    // Relative paths, doubled separators and dot parts give the same group as the absolute path;
    // letter case is not folded, so paths differing only in case get separate groups.
    const QString canonical = QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath());
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1);
    // The first 16 hex digits of the SHA-1 (64 bits), so after the prefix the name holds only
    // digits and the letters a to f.
    return QStringLiteral("Copie_") + QString::fromLatin1(hash.toHex().left(16));
}

const QString kWhen = QStringLiteral("Data");
const QString kFile = QStringLiteral("File");
const QString kFolder = QStringLiteral("Cartella");

} // namespace

std::optional<Made> read(const QString &programFolder)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(groupOf(programFolder));
    const QDateTime when = QDateTime::fromString(settings.value(kWhen).toString(), Qt::ISODate);
    if (!when.isValid())
        return std::nullopt;
    return Made { when, settings.value(kFile).toString() };
}

void record(const QString &programFolder, const Made &made)
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.beginGroup(groupOf(programFolder));
    // Written for a person reading the file; read never uses it.
    settings.setValue(kFolder, QDir::toNativeSeparators(programFolder));
    // Stored in UTC, so read gets the same instant back whatever the time zone is then.
    settings.setValue(kWhen, made.when.toUTC().toString(Qt::ISODate));
    settings.setValue(kFile, made.file);
}

QString lastFolder(const QString &programFolder)
{
    const std::optional<Made> made = read(programFolder);
    return made ? QFileInfo(made->file).absolutePath() : QString();
}

QString line(const std::optional<Made> &made, const QDateTime &now)
{
    if (!made)
        return QStringLiteral("Nessuna copia di sicurezza della collezione finora.");
    const QDate day = made->when.toLocalTime().date();
    // Calendar days in local time, not 24-hour spans: a backup at 23:50 counts as yesterday at
    // 00:10.
    const qint64 days = day.daysTo(now.toLocalTime().date());
    QString ago;
    // Months are days divided by 30, rounded down, so 95 days gives 3; a negative count, a date in
    // the future, gets no suffix.
    if (days == 0)
        ago = QStringLiteral(" (oggi)");
    else if (days == 1)
        ago = QStringLiteral(" (ieri)");
    else if (days > 1 && days < 60)
        ago = QStringLiteral(" (%1 giorni fa)").arg(days);
    else if (days >= 60 && days < 365)
        ago = QStringLiteral(" (%1 mesi fa)").arg(days / 30);
    else if (days >= 365)
        ago = QStringLiteral(" (più di un anno fa)");
    return QStringLiteral("Ultima copia di sicurezza: ") + day.toString(QStringLiteral("dd/MM/yyyy")) + ago;
}

bool isOld(const std::optional<Made> &made, const QDateTime &now)
{
    // Strictly more than 30: a backup 30 days ago is not yet old, one 31 days ago is.
    return !made || made->when.toLocalTime().date().daysTo(now.toLocalTime().date()) > kOldAfterDays;
}

void setFileForTesting(const QString &path)
{
    fileForTesting() = path;
}

} // namespace LastBackup
