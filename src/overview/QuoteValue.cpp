#include "overview/QuoteValue.h"

#include "storage/Cp1252.h"
#include "storage/Text.h"

#include <algorithm>
#include <string_view>

namespace QuoteValue {
namespace {

// Works on a copy of the field in a buffer of its own: a catalog of 500,000
// cards reads every value, so nothing here allocates.
using View = std::string_view;

constexpr char kEuroSign = '\x80'; // € in Windows-1252
constexpr char kPoundSign = '\xA3'; // £, the sign many wrote for the lira

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return static_cast<unsigned char>(c) <= 0x20;
}

View trimmed(View s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool startsWith(View s, View word)
{
    return s.substr(0, word.size()) == word;
}

bool endsWith(View s, View word)
{
    return s.size() >= word.size() && s.substr(s.size() - word.size()) == word;
}

// Lire by their sign or by a word at the text's start or end: "L.500",
// "L 500", "Lire 500", "Lit. 500", "500 L.", "500 lire", "£ 500".
bool isLire(View s)
{
    if (s.find(kPoundSign) != View::npos)
        return true;
    for (View word : { View("lire"), View("lit."), View("lit "), View("l."), View("l ") }) {
        if (startsWith(s, word))
            return true;
    }
    if (s.size() > 1 && s[0] == 'l' && isDigit(s[1])) // "L500"
        return true;
    for (View word : { View(" lire"), View(" lit."), View(" lit"), View(" l."), View(" l") }) {
        if (endsWith(s, word))
            return true;
    }
    return endsWith(s, "lire") && s.size() > 4 && isDigit(s[s.size() - 5]); // "500lire"
}

// Copies `s` into `out` with every euro mark, glued to the number or apart
// ("€", "euro", "eur", "eur."), turned into a blank; returns the copy,
// trimmed.
View withoutEuroMarks(View s, char *out)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t mark = 0;
        if (s[i] == kEuroSign)
            mark = 1;
        else if (startsWith(s.substr(i), "euro"))
            mark = 4;
        else if (startsWith(s.substr(i), "eur."))
            mark = 4;
        else if (startsWith(s.substr(i), "eur"))
            mark = 3;
        if (mark > 0) {
            out[n++] = ' ';
            i += mark;
        } else {
            out[n++] = s[i++];
        }
    }
    return trimmed(View(out, n));
}

// Digits grouped by `mark` in threes after the first group ("1.200.000"),
// added to `value`; false when they are not so grouped, hold another
// character, or are more than twelve.
bool groupedDigits(View s, char mark, qint64 *value)
{
    std::size_t group = 0, digits = 0;
    bool first = true;
    for (char c : s) {
        if (isDigit(c)) {
            *value = *value * 10 + (c - '0');
            ++group;
            if (++digits > 12)
                return false;
        } else if (c == mark) {
            if ((first && (group == 0 || group > 3)) || (!first && group != 3))
                return false;
            first = false;
            group = 0;
        } else {
            return false;
        }
    }
    return group > 0 && (first || group == 3);
}

// The amount of a number with its marks as read above, in cents; false when
// the text is no such number.
bool parseNumber(View s, qint64 *cents)
{
    // "12,-" and "12,--": whole euro.
    for (View whole : { View(",--"), View(",-"), View(".-") }) {
        if (endsWith(s, whole) && s.size() > whole.size()) {
            s.remove_suffix(whole.size());
            break;
        }
    }
    const std::size_t comma = s.rfind(','), point = s.rfind('.');
    char decimal = 0, thousands = '.';
    if (comma != View::npos && (point == View::npos || point < comma)) {
        decimal = ','; // "12,50", "1.200,00"
    } else if (point != View::npos && comma != View::npos) {
        decimal = '.'; // "1,200.50"
        thousands = ',';
    } else if (point != View::npos && s.find('.') == point && s.size() - point - 1 <= 2) {
        decimal = '.'; // "12.50", "1.5"
    }
    View whole = s, fraction;
    if (decimal) {
        const std::size_t at = s.rfind(decimal);
        whole = s.substr(0, at);
        fraction = s.substr(at + 1);
        if (fraction.empty() || fraction.size() > 6)
            return false;
        for (char c : fraction) {
            if (!isDigit(c))
                return false;
        }
    }
    qint64 value = 0;
    if (!whole.empty() && !groupedDigits(whole, thousands, &value))
        return false;
    // Cents, rounded half up from what follows them.
    const auto digit = [&fraction](std::size_t i) { return i < fraction.size() ? fraction[i] - '0' : 0; };
    *cents = value * 100 + digit(0) * 10 + digit(1) + (digit(2) >= 5 ? 1 : 0);
    return true;
}

} // namespace

Reading read(const char *bytes, int length)
{
    char folded[256];
    const View field = trimmed(View(bytes, std::size_t(std::clamp(length, 0, 255))));
    if (field.empty())
        return {};
    for (std::size_t i = 0; i < field.size(); ++i)
        folded[i] = char(Text::lowerAZByte(static_cast<unsigned char>(field[i])));
    const View s(folded, field.size());
    if (isLire(s))
        return { Kind::Lire, 0 };
    char marksDropped[256];
    const View number = withoutEuroMarks(s, marksDropped);
    qint64 cents = 0;
    if (number.empty() || number.find_first_of(" \t") != View::npos || !parseNumber(number, &cents))
        return { Kind::Unreadable, 0 };
    return { Kind::Euro, cents };
}

Reading read(const QString &text)
{
    const QByteArray bytes = Cp1252::encode(text);
    return read(bytes.constData(), int(bytes.size()));
}

QString format(qint64 cents)
{
    QString whole = QString::number(cents / 100);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    return QStringLiteral("%1,%2 €").arg(whole).arg(cents % 100, 2, 10, QChar(u'0'));
}

} // namespace QuoteValue
