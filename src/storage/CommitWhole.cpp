/*
 * Commits a QSaveFile only after all its buffered bytes flush.
 */
#include "storage/CommitWhole.h"

#include <QSaveFile>

bool commitWhole(QSaveFile &file)
{
    if (!file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
