#include "desktop/Formats.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <QVariant>

#include <private/qlocale_p.h>

namespace {

const QString kShortDate = QStringLiteral("dd/MM/yyyy");
const QString kLongTime = QStringLiteral("HH:mm:ss");

// The locale of the program: Italian names and texts, with the short date,
// the long time and the decimal separator of the program's own. QLocale has
// no setters, so the formats come from a system locale of our making, which
// Qt asks before its own data. Digits are not grouped, so no "." thousands
// separator creeps into a number written through the locale.
class ProgramLocale : public QSystemLocale
{
public:
    QVariant query(QueryType type, QVariant in) const override
    {
        switch (type) {
        case LanguageId:
            return uint(QLocale::Italian);
        case TerritoryId:
            return uint(QLocale::Italy);
        case ScriptId:
            return uint(QLocale::LatinScript);
        case DecimalPoint:
            return QStringLiteral(",");
        case GroupSeparator:
            return QString();
        case DateFormatShort:
            return kShortDate;
        case TimeFormatLong:
            return kLongTime;
        case DateTimeFormatShort:
            return kShortDate + QStringLiteral(" HH:mm");
        case DateToStringShort:
            return in.toDate().toString(kShortDate);
        case TimeToStringLong:
            return in.toTime().toString(kLongTime);
        default:
            // Everything else as the Italian locale has it.
            return QVariant();
        }
    }

    QLocale fallbackLocale() const override { return QLocale(QLocale::Italian, QLocale::Italy); }
};

} // namespace

namespace Formats {

void applyProcessWide()
{
    static ProgramLocale locale;
    QLocale program = QLocale::system();
    program.setNumberOptions(QLocale::OmitGroupSeparator);
    QLocale::setDefault(program);
}

QString shortDate(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString count(qint64 n)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(n);
}

QString longTime(const QTime &time)
{
    return QLocale().toString(time, QLocale::LongFormat);
}

} // namespace Formats
