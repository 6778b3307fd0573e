#pragma once

#include "storage/Backup.h"

class QWidget;

// The backup of the whole collection and its restore, as the launcher asks
// for them: the dialogs, the questions, the work on a worker with progress,
// and what the user is told at the end.
namespace BackupFlow {

// The program folder's own files: every catalog, the photo store, the
// attachments folder, the export file and the password file.
BackupScope scope();

// Asks for a folder (a USB stick, typically) and writes the backup there.
// True when a backup was written.
bool backUp(QWidget *opener);

// Asks for a backup, checks every file of it, shows what it holds and, once
// the user agrees, backs up the folder as it is now beside it and restores.
// True when the restore was done.
bool restore(QWidget *opener);

} // namespace BackupFlow
