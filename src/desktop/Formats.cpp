#include "desktop/Formats.h"

#include <QDate>
#include <QLocale>

namespace Formats {

void applyProcessWide()
{
    // Italian: "," as decimal separator; dates are formatted explicitly below.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
}

QString shortDate(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace Formats
