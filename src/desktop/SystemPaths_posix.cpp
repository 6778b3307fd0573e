/*
 * On POSIX systems file names always compare with case.
 */
#include "desktop/SystemPaths.h"

Qt::CaseSensitivity SystemPaths::nameCase()
{
    return Qt::CaseSensitive;
}
