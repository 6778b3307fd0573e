#pragma once

#include <QString>

class QDate;
class QTime;

// The process-wide formats the windows rely on: short dates as dd/mm/yyyy,
// "," as the decimal separator and times as hh:mm:ss. Windows apply them when
// they are created; from then on any code that asks the locale gets them.
namespace Formats {

void applyProcessWide();
// A date in the short date format, a time in the long time format, both as
// the locale gives them once applyProcessWide() has run.
QString shortDate(const QDate &date);
QString longTime(const QTime &time);
// A count with the thousands separated as in Italian: "100.000".
QString count(qint64 n);

} // namespace Formats
