#pragma once

#include <QString>

// How this system compares the names of files and folders, in one place,
// with a file for each kind of system.
namespace SystemPaths {

// Windows compares names without case; the POSIX systems with it.
Qt::CaseSensitivity nameCase();

// Whether `folder` is `parent` or lies below it, compared as the system
// compares names.
bool isInside(const QString &folder, const QString &parent);

} // namespace SystemPaths
