/*
 * Reads a quotation typed into a card and writes an amount back. read() lowers A-Z with
 * Text::lowerAZByte and trims, then tries lire first, by the pound sign or a lire word at either
 * end; otherwise it removes every euro mark and parses what is left as one number in cents. A
 * number with a blank inside, or one parseNumber() refuses, is unreadable. format() writes cents
 * with points between thousands and a comma before the cents.
 */
#include "search/QuoteValue.h"

#include "storage/Cp1252.h"
#include "storage/Text.h"

#include <cstring>
#include <string>

namespace QuoteValue {
namespace {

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

// Drops blanks at both ends.
void trim(std::string &s)
{
    std::size_t begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    s = s.substr(begin, end - begin);
}

bool startsWith(const std::string &s, const char *word)
{
    return s.compare(0, std::strlen(word), word) == 0;
}

bool endsWith(const std::string &s, const char *word)
{
    const std::size_t n = std::strlen(word);
    return s.size() >= n && s.compare(s.size() - n, n, word) == 0;
}

// Lire by their sign or by a word at the text's start or end: "L.500",
// "L 500", "Lire 500", "Lit. 500", "500 L.", "500 lire", "£ 500".
bool isLire(const std::string &s)
{
    if (s.find(kPoundSign) != std::string::npos)
        return true;
    // Each prefix ends in a point or a space, so only a separated "l" counts here; an "l" glued to
    // digits is checked just below.
    for (const char *word : { "lire", "lit.", "lit ", "l.", "l " }) {
        if (startsWith(s, word))
            return true;
    }
    if (s.size() > 1 && s[0] == 'l' && isDigit(s[1])) // "L500"
        return true;
    for (const char *word : { " lire", " lit.", " lit", " l.", " l" }) {
        if (endsWith(s, word))
            return true;
    }
    return endsWith(s, "lire") && s.size() > 4 && isDigit(s[s.size() - 5]); // "500lire"
}

// Removes every euro mark, glued to the number or apart: "€", "euro",
// "eur", "eur.".
void dropEuroMarks(std::string &s)
{
    // "euro" comes before "eur", and "eur." before "eur", so no "o" or point is left behind; each
    // mark becomes a space, so "12euro50" turns into "12 50", which read() then refuses.
    for (const char *mark : { "euro", "eur.", "eur", "\x80" }) {
        const std::size_t n = std::strlen(mark);
        for (std::size_t at = s.find(mark); at != std::string::npos; at = s.find(mark, at))
            s.replace(at, n, " ");
    }
    trim(s);
}

// Digits grouped by `mark` in threes after the first group: "1.200.000".
bool groupedDigits(const std::string &s, char mark, std::string &digits)
{
    std::size_t group = 0;
    bool first = true;
    for (char c : s) {
        if (isDigit(c)) {
            digits += c;
            ++group;
        } else if (c == mark) {
            // The first group holds one to three digits and every later one exactly three, and a
            // mark may not come first: "1234.567" fails here.
            if ((first && (group == 0 || group > 3)) || (!first && group != 3))
                return false;
            first = false;
            group = 0;
        } else {
            return false;
        }
    }
    // Rejects an empty text and a trailing mark; "1.2345" fails here, its last group having four
    // digits.
    return group > 0 && (first || group == 3);
}

// The amount of a number with its marks as read above, in cents; false when
// the text is no such number.
bool parseNumber(const std::string &number, qint64 *cents)
{
    std::string s = number;
    // "12,-" and "12,--": whole euro.
    for (const char *whole : { ",--", ",-", ".-" }) {
        if (endsWith(s, whole) && s.size() > std::strlen(whole)) {
            s.resize(s.size() - std::strlen(whole));
            break;
        }
    }
    const std::size_t comma = s.rfind(','), point = s.rfind('.');
    char decimal = 0, thousands = 0;
    // A comma is decimal when no point follows it: "1.200,50" gives the whole part "1.200" and the
    // fraction "50".
    if (comma != std::string::npos && (point == std::string::npos || point < comma)) {
        decimal = ',';
        thousands = '.';
    } else if (point != std::string::npos && comma != std::string::npos) {
        decimal = '.'; // "1,200.50"
        thousands = ',';
    } else if (point != std::string::npos && s.find('.') == point && s.size() - point - 1 <= 2) {
        decimal = '.'; // "12.50", "1.5"
    } else {
        thousands = '.'; // "1.200", "1.200.000", "12"
    }
    std::string whole = s, fraction;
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
    std::string digits;
    if (whole.empty())
        digits = "0";
    else if (!groupedDigits(whole, thousands ? thousands : '.', digits))
        return false;
    // Twelve whole digits at most keep value * 100 well inside qint64.
    if (digits.size() > 12)
        return false;
    qint64 value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    // Cents, rounded half up from what follows them.
    fraction.resize(std::max<std::size_t>(fraction.size(), 3), '0');
    qint64 part = (fraction[0] - '0') * 10 + (fraction[1] - '0');
    if (fraction[2] >= '5')
        ++part;
    *cents = value * 100 + part;
    return true;
}

} // namespace

Reading read(const char *bytes, int length)
{
    std::string s;
    s.reserve(std::size_t(length));
    for (int i = 0; i < length; ++i)
        s += char(Text::lowerAZByte(static_cast<unsigned char>(bytes[i])));
    trim(s);
    if (s.empty())
        return {};
    // Lire are checked before the euro marks are dropped and carry no amount.
    if (isLire(s))
        return { Kind::Lire, 0 };
    dropEuroMarks(s);
    qint64 cents = 0;
    // A blank left inside, as in "12 50" or "1 200", makes the text unreadable rather than two
    // numbers.
    if (s.empty() || s.find_first_of(" \t") != std::string::npos || !parseNumber(s, &cents))
        return { Kind::Unreadable, 0 };
    return { Kind::Euro, cents };
}

Reading read(const QString &text)
{
    // Encoded to Windows-1252 first, so the euro and pound signs match the single bytes looked for
    // above.
    const QByteArray bytes = Cp1252::encode(text);
    return read(bytes.constData(), int(bytes.size()));
}

QString format(qint64 cents)
{
    QString whole = QString::number(cents / 100);
    // Points go every three digits from the right: 123456 cents gives "1.234", then "1.234,56 €";
    // a whole part of three digits or fewer gets none.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, u'.');
    return QStringLiteral("%1,%2 €").arg(whole).arg(cents % 100, 2, 10, QChar(u'0'));
}

} // namespace QuoteValue
