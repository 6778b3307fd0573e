#pragma once

#include <QString>

// The folder of the running executable, ending with "/": every data file of
// the system lies in it. Tests point it at a temporary folder.
namespace ProgramFolder {

QString path();
void setForTesting(const QString &folder);

} // namespace ProgramFolder
