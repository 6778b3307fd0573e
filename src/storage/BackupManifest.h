#pragma once

#include "storage/Backup.h"

#include <QByteArray>
#include <QString>

// The manifest of a backup, the entry "velbano-copia.json" at the top of
// the archive, and the rules an entry's name keeps to.
namespace BackupManifest {

// What a backup may hold, whatever its archive claims: far above a real
// collection (a photo a card), far below what would exhaust the memory.
constexpr qint64 kMaxEntries = 300000;
constexpr qint64 kMaxBytes = qint64(64) << 20;

QString entryName();

QByteArray write(const BackupContents &contents);
// False, with the Italian reason, when the bytes are no manifest.
bool read(const QByteArray &bytes, BackupContents *contents, QString *reason);

// Why `name` cannot be an entry of a backup of `scope` (BackupTexts);
// empty when it can: a catalog, one of the scope's files or the manifest at
// the top, or a file directly inside one of the scope's folders. Only the
// place is judged here, never the characters of a file's own name: a name
// one system allows and another refuses is for unwritable().
QString refusal(const QString &name, const BackupScope &scope);

// Why a file system of `rules` cannot hold the entry `name` (one refusal()
// took), in Italian; empty when it can.
QString unwritable(const QString &name, FileNameRules rules);

// The name as the file systems that ignore case see it.
QString folded(const QString &name);

} // namespace BackupManifest
