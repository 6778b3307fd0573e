#pragma once

#include <QString>

class QDate;

// The process-wide formats the windows rely on: short dates as dd/mm/yyyy
// and "," as the decimal separator. Windows apply them when they are created.
namespace Formats {

void applyProcessWide();
QString shortDate(const QDate &date);

} // namespace Formats
