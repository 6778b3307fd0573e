#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// When the collection in a program folder was last backed up, and to which
// folder, kept in the user's settings (never in the program folder). Each
// program folder has its own record, so two installations do not mix.
namespace LastBackup {

struct Made
{
    QDateTime when;
    QString file;
};

std::optional<Made> read(const QString &programFolder);
void record(const QString &programFolder, const Made &made);

// The folder of the last backup, where the folder and open dialogs start;
// empty before the first.
QString lastFolder(const QString &programFolder);

// The launcher's line: "Ultima copia di sicurezza: 17/12/2026 (oggi)".
QString line(const std::optional<Made> &made, const QDateTime &now);
// No backup yet, or one older than 30 days: the line asks for attention.
bool isOld(const std::optional<Made> &made, const QDateTime &now);

// Tests keep their records in a file of their own.
void setFileForTesting(const QString &path);

} // namespace LastBackup
