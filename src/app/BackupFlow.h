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
// A backup chosen inside the program folder gets that backup in the user's
// documents folder instead, or, where that cannot be written, in a folder
// the user picks. True when the restore was done.
bool restore(QWidget *opener);

// The user's documents folder. Tests point it elsewhere (an empty text
// goes back to the system's).
QString documentsFolder();
void setDocumentsFolderForTesting(const QString &folder);

} // namespace BackupFlow
