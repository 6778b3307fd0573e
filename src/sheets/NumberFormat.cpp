/*
 * Formats a number as a spreadsheet number format code would show it in Italian: a comma before
 * decimals and a point between thousands. The constructor splits the code at unquoted semicolons
 * into up to four sections, and parseSection reads each one into tokens. It then either settles
 * them as a date or time with a DateLayout or checks them as a number and lays out its
 * Placeholders. show chooses a section by the value's sign and renders its tokens through
 * showNumber or showDate. An empty m_sections, as for an invalid code or "General", falls back to
 * general. Decimal holds the value's 15 significant digits, so rounding works on decimal digits.
 */
#include "sheets/NumberFormat.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by month minus one, in renderDate.
const char *const kMonths[] = { "gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre" };
const char *const kMonthsShort[]
    = { "gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic" };
// From Sunday, as the serial numbers count them.
const char *const kDays[] = { "domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato" };
const char *const kDaysShort[] = { "dom", "lun", "mar", "mer", "gio", "ven", "sab" };

// Days either way of day 0 past any year a date shows, 32767 the last
// (and within what a double counts to the millisecond).
constexpr qint64 kMaxDays = 12000000;
constexpr int kLastYear = 32767;
// LibreOffice shows no elapsed time past 2^32 seconds.
constexpr double kMaxElapsedDays = 4294967295.0 / 86400.0;

// Rounded to `places` decimals, halves away from zero.
double roundTo(double value, int places)
{
    const double scale = std::pow(10.0, places);
    // std::round rounds halves away from zero: roundTo(2.5, 0) is 3 and roundTo(-2.5, 0) is -3.
    return std::round(value * scale) / scale;
}

QString padded(qint64 number, int width)
{
    // Zero-padded to at least width digits: padded(7, 2) is "07", and a wider number keeps all its
    // digits.
    return QStringLiteral("%1").arg(number, width, 10, QChar(u'0'));
}

bool isDateKind(int kind, int first, int last)
{
    return kind >= first && kind <= last;
}

} // namespace

// A number not below zero as decimal digits: 0.d1d2d3... times 10^point,
// that is `point` digits stand before the decimal point. Made from the
// double's 15 significant digits, those the spreadsheet keeps, so
// 0.1 + 0.2 is 0.3 and 2.675 rounds up as the spreadsheet shows it.
struct NumberFormat::Decimal
{
    QByteArray digits; // no trailing zeros; empty for zero
    int point = 0;

    static Decimal of(double value)
    {
        Decimal d;
        value = std::fabs(value);
        if (value == 0 || !std::isfinite(value))
            return d;
        // A whole number below 2^53 keeps every digit, as a double holds it.
        const bool whole = value >= 1e15 && value < 9007199254740992.0;
        // The scientific form with 15 significant digits: 14 after the point, or 15 for a whole
        // number from 1e15, which can have 16. For example 0.1 + 0.2 gives "3.00000000000000e-01".
        const QByteArray e = QByteArray::number(whole ? std::round(value) : value, 'e', whole ? 15 : 14);
        const qsizetype at = e.indexOf('e');
        d.digits = e.left(at);
        // Removes the decimal point after the first digit, leaving only digits.
        d.digits.remove(1, 1);
        // "1.25e+02" gives digits "125" and point 3, that is 0.125 × 10^3. "3.00000000000000e-01"
        // gives point 0 and, once trimmed, digits "3".
        d.point = e.mid(at + 1).toInt() + 1;
        d.trim();
        return d;
    }

    void trim()
    {
        while (digits.endsWith('0'))
            digits.chop(1);
        if (digits.isEmpty())
            point = 0;
    }

    bool isZero() const { return digits.isEmpty(); }

    // Rounded to `places` decimals, halves away from zero.
    void round(int places)
    {
        // cut is the index of the first digit dropped. For example 2.675 is digits "2675" with
        // point 1; round(2) has cut 3, and the '5' rounds up to "268", which is 2.68.
        const qsizetype cut = qsizetype(point) + places;
        if (cut >= digits.size())
            return;
        // The value is below a tenth of the last place kept, so it rounds to zero: 0.06 (digits
        // "6", point -1) at 0 places has cut -1.
        if (cut < 0) {
            digits.clear();
            point = 0;
            return;
        }
        const bool up = digits[cut] >= '5';
        digits.truncate(cut);
        if (up) {
            qsizetype i = cut - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            // Every kept digit was 9. For example 0.996 at two places (digits "996", point 0)
            // becomes "1" with point 1, which is 1.00.
            if (i < 0) {
                digits.prepend('1');
                ++point;
            } else {
                digits[i] = char(digits[i] + 1);
            }
        }
        trim();
    }

    // The digits before the decimal point; empty below 1.
    QByteArray integer() const
    {
        if (point <= 0)
            return {};
        QByteArray out = digits.left(point);
        // Zeros replace the digits trimmed away: digits "12" with point 4 give "1200".
        return out.leftJustified(point, '0');
    }

    // The first `places` digits after the decimal point.
    QByteArray fraction(int places) const
    {
        // Places before the first digit or past the last one read as zeros: 0.05 (digits "5",
        // point -1) at two places gives "05".
        QByteArray out(places, '0');
        for (int i = 0; i < places; ++i) {
            const qsizetype at = qsizetype(point) + i;
            if (at >= 0 && at < digits.size())
                out[i] = digits[at];
        }
        return out;
    }
};

NumberFormat::NumberFormat(const QString &code)
{
    // An empty or over-long code leaves m_sections empty, so show uses general.
    if (code.size() > kMaxCodeLength || code.trimmed().isEmpty())
        return;
    QList<QStringView> parts;
    qsizetype start = 0;
    bool quoted = false;
    bool bracket = false;
    // Splits at semicolons outside quotes and brackets. A backslash, underscore or star also
    // protects the character after it, just as readTokens skips it.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u';') {
            parts.append(QStringView(code).mid(start, i - start));
            start = i + 1;
        }
    }
    parts.append(QStringView(code).mid(start));
    // An unclosed quote or bracket, more than four sections, or a section that parseSection
    // refuses also leaves the format empty.
    if (quoted || bracket || parts.size() > 4)
        return;
    QList<Section> sections;
    for (QStringView part : parts) {
        Section section;
        if (!parseSection(part, section))
            return;
        sections.append(section);
    }
    // A code that is only "General" is stored as no sections, the same as having no format.
    if (sections.size() == 1 && sections[0].tokens.size() == 1 && sections[0].tokens[0].kind == Token::General)
        return;
    m_sections = sections;
}

// Format ids that need no code of their own. An unknown id gives an empty code, which builtIn
// turns into a General format.
QString NumberFormat::builtInCode(int id)
{
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    // The short date and time of the Italian locale.
    case 14:
        return QStringLiteral("dd/mm/yyyy");
    case 15:
        return QStringLiteral("dd-mmm-yy");
    case 16:
        return QStringLiteral("dd-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("dd/mm/yyyy h:mm");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    default:
        return {};
    }
}

NumberFormat NumberFormat::builtIn(int id)
{
    return NumberFormat(builtInCode(id));
}

// A section is read in two passes: its characters become tokens, then the
// tokens are settled as a date or checked as a number the formats show; the
// placeholders are laid out once, for every value shown.
bool NumberFormat::parseSection(QStringView code, Section &section)
{
    readTokens(code, section);
    if (section.date) {
        if (!settleDateTokens(section.tokens))
            return false;
        // clock holds what dateParts and renderDate need from the tokens, worked out once here.
        section.clock = layOutDate(section.tokens);
        return true;
    }
    if (!isShownNumber(section.tokens))
        return false;
    section.number = layOutNumber(section.tokens);
    return true;
}

// The first pass: quoted and escaped texts, brackets, placeholders, date
// and time letters; a date or time part marks the section as a date.
void NumberFormat::readTokens(QStringView code, Section &section)
{
    QList<Token> &tokens = section.tokens;
    const auto literal = [&tokens](const QString &text) {
        if (text.isEmpty())
            return;
        if (!tokens.isEmpty() && tokens.last().kind == Token::Literal)
            tokens.last().text += text;
        else
            tokens.append(Token { Token::Literal, text });
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const char16_t lower = c.toLower().unicode();
        if (c == u'"') {
            // The constructor refuses a code with an unclosed quote or bracket, so the closing
            // character is there to be found.
            const qsizetype end = code.indexOf(u'"', i + 1);
            literal(code.mid(i + 1, end - i - 1).toString());
            i = end;
        } else if (c == u'\\') {
            if (++i < code.size())
                literal(QString(code[i]));
        } else if (c == u'_') {
            // The character after the underscore is skipped, and one blank stands for its width.
            ++i; // a blank as wide as the next character
            literal(QStringLiteral(" "));
        } else if (c == u'*') {
            ++i; // a fill to the cell's width: nothing in a text
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QStringView inside = code.mid(i + 1, end - i - 1);
            i = end;
            if (inside.startsWith(u'$')) {
                // "[$€-410]": the symbol, then the locale.
                const qsizetype dash = inside.indexOf(u'-');
                // With no dash, mid with -1 takes the rest; "[$€-410]" gives the literal "€".
                literal(inside.mid(1, dash < 0 ? -1 : dash - 1).toString());
                continue;
            }
            const char16_t first = inside.isEmpty() ? 0 : inside[0].toLower().unicode();
            // Only a bracket holding one repeated letter, such as "[h]" or "[mm]", is an elapsed
            // time; any other bracket adds nothing.
            const bool elapsed = (first == u'h' || first == u'm' || first == u's')
                && std::all_of(inside.begin(), inside.end(), [first](QChar l) { return l.toLower() == first; });
            if (elapsed) {
                const Token::Kind kind = first == u'h' ? Token::ElapsedHours
                    : first == u'm'                    ? Token::ElapsedMinutes
                                                       : Token::ElapsedSeconds;
                // count is the number of letters in the bracket; renderDate uses it as the minimum
                // width.
                tokens.append(Token { kind, {}, int(inside.size()) });
                section.date = true;
            }
            // Colours, conditions and locales show nothing.
        } else if (c == u'0' || c == u'#' || c == u'?') {
            tokens.append(Token { Token::Digit, QString(c) });
        } else if (c == u'.') {
            tokens.append(Token { Token::Point, {} });
        } else if (c == u',') {
            tokens.append(Token { Token::Comma, {} });
        } else if (c == u'%') {
            tokens.append(Token { Token::Percent, {} });
        } else if (lower == u'e' && i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-')) {
            tokens.append(Token { Token::Exponent, QString(c) + code[i + 1] });
            ++i;
        } else if (code.mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
            tokens.append(Token { Token::General, {} });
            i += 6;
        } else if (code.mid(i, 5).compare(u"AM/PM", Qt::CaseInsensitive) == 0) {
            tokens.append(Token { Token::AmPm, QStringLiteral("AM/PM") });
            // AM/PM and A/P switch the hours to twelve-hour in layOutDate.
            section.date = true;
            i += 4;
        } else if (code.mid(i, 3).compare(u"A/P", Qt::CaseInsensitive) == 0) {
            tokens.append(Token { Token::AmPm, QStringLiteral("A/P") });
            section.date = true;
            i += 2;
        } else if (c == u'@') {
            tokens.append(Token { Token::Text, {} });
        } else if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's') {
            // A run of one letter in any case becomes one token with its count: "yyyy" is Year
            // with count 4, "MMM" is Month with count 3.
            qsizetype n = 1;
            while (i + n < code.size() && code[i + n].toLower() == c.toLower())
                ++n;
            const Token::Kind kind = lower == u'y' ? Token::Year
                : lower == u'm'                    ? Token::Month
                : lower == u'd'                    ? Token::Day
                : lower == u'h'                    ? Token::Hour
                                                   : Token::Second;
            tokens.append(Token { kind, {}, int(n) });
            section.date = true;
            i += n - 1;
        } else {
            // Any other character, such as a slash, colon or blank, stands for itself.
            literal(QString(c));
        }
    }
}

// The second pass of a date: "m" and "mm" next to hours or seconds are
// minutes; digits stand only for the tenths, hundredths and thousandths
// after the seconds.
bool NumberFormat::settleDateTokens(QList<Token> &tokens)
{
    const auto timePart = [](const Token &t) { return isDateKind(t.kind, Token::Year, Token::ElapsedSeconds); };
    bool secondsFraction = false;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        Token &t = tokens[k];
        if (t.kind == Token::Exponent)
            return false;
        // In a date, digits are allowed only as "0" after the point that follows the seconds:
        // "ss.00" shows hundredths, while "ss.#" or a lone "0" refuses the section.
        if (t.kind == Token::Digit) {
            if (!secondsFraction || t.text != u"0")
                return false;
            continue;
        }
        secondsFraction = t.kind == Token::Point && k > 0
            && (tokens[k - 1].kind == Token::Second || tokens[k - 1].kind == Token::ElapsedSeconds);
        // Only "m" or "mm" can be minutes; "mmm" and longer always stay months.
        if (t.kind != Token::Month || t.count > 2)
            continue;
        // p and n are the nearest date or time tokens on each side, past literals and AM/PM. In
        // "h:mm" the token before is Hour, so these are minutes; in "dd/mm" it is Day, so they
        // stay a month.
        qsizetype p = k - 1;
        while (p >= 0 && !(timePart(tokens[p]) && tokens[p].kind != Token::AmPm))
            --p;
        qsizetype n = k + 1;
        while (n < tokens.size() && !(timePart(tokens[n]) && tokens[n].kind != Token::AmPm))
            ++n;
        if ((p >= 0 && (tokens[p].kind == Token::Hour || tokens[p].kind == Token::ElapsedHours))
            || (n < tokens.size() && (tokens[n].kind == Token::Second || tokens[n].kind == Token::ElapsedSeconds)))
            t.kind = Token::Minute;
    }
    return true;
}

// The second pass of a number: fractions ("# ?/?") are not read; an exponent
// needs its digits.
bool NumberFormat::isShownNumber(const QList<Token> &tokens)
{
    bool digitBefore = false;
    bool slashAfterDigit = false;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        // A digit after a slash that itself followed a digit makes a fraction such as "# ?/?",
        // which is refused; "0/" with nothing after passes.
        if (t.kind == Token::Digit) {
            if (slashAfterDigit)
                return false;
            digitBefore = true;
        } else if (t.kind == Token::Literal && digitBefore && t.text.contains(u'/')) {
            slashAfterDigit = true;
        } else if (t.kind == Token::Exponent
                   && (k + 1 >= tokens.size() || tokens[k + 1].kind != Token::Digit || !digitBefore)) {
            // "E+" needs a digit placeholder before it and one right after it.
            return false;
        }
    }
    return true;
}

QString NumberFormat::show(const QString &value, bool date1904) const
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // Text that is not a finite number is returned as it was given.
    if (!ok || !std::isfinite(number))
        return value;
    return show(number, date1904);
}

QString NumberFormat::show(double value, bool date1904) const
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (m_sections.isEmpty())
        return general(value);
    qsizetype index = 0;
    bool sign = false;
    // With two or more sections, a negative value uses the second section and gets no minus of its
    // own. With one section, the minus is added to the first section's text.
    if (value < 0) {
        if (m_sections.size() >= 2)
            index = 1;
        else
            sign = true;
    } else if (value == 0 && m_sections.size() >= 3) {
        index = 2;
    }
    const Section &section = m_sections[index];
    if (section.date) {
        // Before the first day there are no dates to show.
        bool ok = false;
        // With one section, a negative value reaches the date code signed, so an elapsed time can
        // show its minus; the second section gets the absolute value.
        const QString text = showDate(section, sign ? value : std::fabs(value), date1904, &ok);
        // When no date can be shown, such as past year 32767, the plain number is shown in its
        // place.
        return ok ? text : general(value);
    }
    bool nonZero = false;
    const QString text = showNumber(section, std::fabs(value), &nonZero);
    // The minus appears only if something nonzero is shown: -0.001 with "0.00" gives "0,00", not
    // "-0,00".
    return sign && nonZero ? u'-' + text : text;
}

QString NumberFormat::general(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    const Decimal d = Decimal::of(value);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = value < 0 ? QStringLiteral("-") : QString();
    // From 2^53 on, 15 digits and the exponent, which LibreOffice writes
    // with three digits.
    if (std::fabs(value) >= 9007199254740992.0 || (d.point > 15 && std::fabs(value) >= 1e16) || d.point < -8) {
        const int exponent = d.point - 1;
        out += QLatin1Char(d.digits[0]);
        if (d.digits.size() > 1)
            out += u',' + QString::fromLatin1(d.digits.left(15).mid(1));
        out += exponent < 0 ? QStringLiteral("E-") + padded(-exponent, 2) : QStringLiteral("E+") + padded(exponent, 3);
        return out;
    }
    const QByteArray whole = d.integer();
    out += whole.isEmpty() ? QStringLiteral("0") : QString::fromLatin1(whole);
    // For example 1234.5 is digits "12345" with point 4, so "1234" and one decimal: "1234,5".
    // General never groups thousands.
    const int decimals = int(d.digits.size()) - d.point;
    if (decimals > 0)
        out += u',' + QString::fromLatin1(d.fraction(decimals));
    return out;
}

NumberFormat::Placeholders NumberFormat::layOutNumber(const QList<Token> &tokens)
{
    Placeholders places;
    int stage = 0; // 0 integer, 1 decimals, 2 exponent
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        if (t.kind == Token::Digit) {
            if (stage == 0)
                places.integer.append(t.text[0]);
            else if (stage == 1)
                places.fraction.append(t.text[0]);
            else if (t.text == u"0")
                ++places.exponentZeros;
        } else if (t.kind == Token::Point && stage == 0) {
            stage = 1;
        } else if (t.kind == Token::Exponent && stage < 2) {
            stage = 2;
            places.exponentSign = t.text.endsWith(u'+');
        } else if (t.kind == Token::Percent) {
            // Each % makes roundedDigits move the decimal point two places; the sign itself is
            // shown where it stands.
            ++places.percent;
        } else if (t.kind == Token::Comma && stage == 0 && !places.integer.isEmpty()) {
            // Between digits it groups thousands; after the last it divides
            // by a thousand.
            bool digitAfter = false;
            for (qsizetype n = k + 1; n < tokens.size() && !digitAfter; ++n) {
                if (tokens[n].kind == Token::Point || tokens[n].kind == Token::Exponent)
                    break;
                digitAfter = tokens[n].kind == Token::Digit;
            }
            // "#,##0" groups thousands. "0," divides by a thousand and "0,," by a million, because
            // each trailing comma adds one to scale.
            if (digitAfter)
                places.grouping = true;
            else
                ++places.scale;
        }
    }
    places.exponent = stage == 2;
    return places;
}

// The value's digits rounded to the decimals shown, and its exponent where
// the section shows one.
NumberFormat::Decimal NumberFormat::roundedDigits(const Placeholders &places, double value, int *exponent)
{
    const int fracCount = int(places.fraction.size());
    Decimal d = Decimal::of(value);
    // Percent and scale shift the decimal point rather than multiplying the double: "0%" on 0.125
    // moves it two places to 12.5, which rounds to 13.
    d.point += 2 * places.percent - 3 * places.scale;
    *exponent = 0;
    if (!places.exponent || d.isZero()) {
        d.round(fracCount);
        return d;
    }
    // "##0.0E+0" keeps the exponent a multiple of its integer digits;
    // "0.00E+00" shows as many integer digits as it has zeros there.
    const QList<QChar> &intPlaces = places.integer;
    const int count = int(intPlaces.size());
    const bool engineering = count > 1 && intPlaces[0] == u'#';
    // For example "0.00E+00" on 12345 has one leading zero, so the exponent is 5 - 1 = 4 and the
    // mantissa 1.2345 rounds to 1.23: "1,23E+04". With "##0.0E+0" the exponent is a multiple of 3:
    // "12,3E+3".
    const int lead = engineering ? count : std::max<int>(1, int(intPlaces.count(u'0') + intPlaces.count(u'?')));
    const auto floorDiv = [](int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
    *exponent = engineering ? floorDiv(d.point - 1, count) * count : d.point - lead;
    Decimal m = d;
    m.point -= *exponent;
    m.round(fracCount);
    // Rounding can add a digit: 9.996 with "0.00E+00" rounds to 10.00. The exponent then grows by
    // one step and the rounding is done again from the unrounded digits, giving "1,00E+01".
    if (m.point > lead) {
        *exponent += engineering ? count : 1;
        m = d;
        m.point -= *exponent;
        m.round(fracCount);
    }
    return m;
}

// The integer digits go to the placeholders from the right; the first
// placeholder takes all that are left.
QStringList NumberFormat::integerText(const Placeholders &places, const QByteArray &whole)
{
    const QList<QChar> &intPlaces = places.integer;
    QStringList intText(intPlaces.size());
    qsizetype left = whole.size();
    int position = 0;
    const auto put = [&](QString &s, char digit) {
        if (places.grouping && position > 0 && position % 3 == 0)
            s.prepend(u'.');
        s.prepend(QLatin1Char(digit));
        ++position;
    };
    // For example "#,##0" on 1234567 fills the four placeholders from the right with 7, 6 and 5,
    // and the first takes the rest, so the parts join as "1.234.567".
    for (qsizetype j = intPlaces.size() - 1; j >= 0; --j) {
        QString &s = intText[j];
        if (left > 0) {
            put(s, whole[--left]);
            while (j == 0 && left > 0)
                put(s, whole[--left]);
        } else if (intPlaces[j] == u'0') {
            put(s, '0');
        } else if (intPlaces[j] == u'?') {
            s = QStringLiteral(" ");
        }
    }
    return intText;
}

// Decimals: trailing zeros go where "#" or "?" stand for them. `shown`:
// some decimal is.
QStringList NumberFormat::fractionText(const Placeholders &places, const QByteArray &decimals, bool *shown)
{
    const QList<QChar> &fracPlaces = places.fraction;
    const int fracCount = int(fracPlaces.size());
    QStringList fracText(fracCount);
    bool trailing = true;
    *shown = false;
    for (int j = fracCount - 1; j >= 0; --j) {
        // Trailing zeros under "#" or "?" are dropped or blanked, up to the first other digit:
        // "0.0#" on 1.5 shows "1,5". If no decimal is shown, showNumber also leaves out the comma,
        // as "0.#" on 2 gives "2".
        if (trailing && decimals[j] == '0' && fracPlaces[j] != u'0') {
            fracText[j] = fracPlaces[j] == u'?' ? QStringLiteral(" ") : QString();
        } else {
            trailing = false;
            fracText[j] = QLatin1Char(decimals[j]);
        }
        *shown = *shown || !fracText[j].isEmpty();
    }
    return fracText;
}

QString NumberFormat::showNumber(const Section &section, double value, bool *nonZero) const
{
    const Placeholders &places = section.number;
    int exponent = 0;
    const Decimal d = roundedDigits(places, value, &exponent);
    *nonZero = !d.isZero();
    const QByteArray whole = d.integer();
    const QStringList intText = integerText(places, whole);
    bool decimalsShown = false;
    const QStringList fracText = fractionText(places, d.fraction(int(places.fraction.size())), &decimalsShown);
    const QString expText = padded(std::abs(exponent), std::max(1, places.exponentZeros));
    // A section with no digit placeholders, such as "@" or plain text, shows the number only where
    // "@" stands, and its sign goes by the value rather than the rounding.
    const bool noDigits = places.integer.isEmpty() && places.fraction.isEmpty();

    QString out;
    qsizetype intAt = 0, fracAt = 0;
    bool expDone = false;
    int stage = 0; // 0 integer, 1 decimals, 2 exponent
    for (const Token &t : section.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Digit:
            if (stage == 0)
                out += intText[intAt++];
            else if (stage == 1)
                out += fracText[fracAt++];
            else if (!expDone) {
                out += expText;
                expDone = true;
            }
            break;
        case Token::Point:
            if (stage == 0) {
                stage = 1;
                // With no integer placeholders, as in ".00", the integer digits still come before
                // the point: 12.5 shows "12,50".
                if (places.integer.isEmpty())
                    out += QString::fromLatin1(whole);
                if (decimalsShown)
                    out += u',';
            } else {
                // A second point, or a point inside the exponent, is shown as a literal point.
                out += u'.';
            }
            break;
        case Token::Exponent:
            if (stage < 2) {
                stage = 2;
                // Written as a capital E whatever the code's case. The minus shows whenever the
                // exponent is negative, the plus only for "E+".
                out += t.text[0].toUpper();
                if (exponent < 0)
                    out += u'-';
                else if (places.exponentSign)
                    out += u'+';
            } else {
                // A second exponent marker is shown as literal text.
                out += t.text;
            }
            break;
        case Token::Percent:
            out += u'%';
            break;
        case Token::General:
            // value has no sign here; show adds the minus where one is due.
            out += general(value);
            break;
        case Token::Text:
            if (noDigits)
                out += general(value);
            break;
        default:
            break;
        }
    }
    if (noDigits)
        *nonZero = value != 0;
    return out;
}

NumberFormat::DateLayout NumberFormat::layOutDate(const QList<Token> &tokens)
{
    DateLayout layout;
    for (const Token &t : tokens) {
        if (t.kind == Token::Digit)
            ++layout.fractionDigits;
        layout.twelveHours = layout.twelveHours || t.kind == Token::AmPm;
        layout.hasDate = layout.hasDate || isDateKind(t.kind, Token::Year, Token::Day);
        layout.hasClock = layout.hasClock || isDateKind(t.kind, Token::Hour, Token::AmPm);
        layout.elapsed = layout.elapsed || isDateKind(t.kind, Token::ElapsedHours, Token::ElapsedSeconds);
    }
    // At most three digits of fractional seconds; renderDate shows nothing for any further zeros
    // after the point.
    layout.fractionDigits = std::min(layout.fractionDigits, 3);
    return layout;
}

QString NumberFormat::showDate(const Section &section, double value, bool date1904, bool *ok) const
{
    DateParts parts;
    *ok = dateParts(section.clock, value, date1904, parts);
    return *ok ? renderDate(section.tokens, section.clock, parts) : QString();
}

// The serial number as a day and a time of day (or an elapsed time); false
// where the section has no date to show for it.
bool NumberFormat::dateParts(const DateLayout &layout, double value, bool date1904, DateParts &parts)
{
    // unit is 10 to the power of the fraction digits: 1000 for "ss.000".
    qint64 unit = 1;
    for (int i = 0; i < layout.fractionDigits; ++i)
        unit *= 10;

    // LibreOffice's calendar: day 0 is 30 December 1899 (1 January 1904 in
    // a 1904 workbook), every day counted, the days before it negative.
    const QDate epoch = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    qint64 serial = 0;
    if (layout.elapsed) {
        // Rounded to what is shown; a minus before a time before day 0.
        if (!(std::fabs(value) <= kMaxElapsedDays))
            return false;
        // Whole units of what is shown, rounded half up: "[h]:mm" on 1.5 days gives 129600
        // seconds, shown as "36:00".
        const qint64 units = qint64(std::floor(std::fabs(value) * 86400.0 * double(unit) + 0.5));
        parts.seconds = units / unit;
        parts.fraction = units % unit;
        // units > 0 keeps a value that rounds to zero from showing a minus.
        parts.negative = value < 0 && units > 0;
    } else {
        // With a date, a time that rounds to the next day is that day's
        // midnight; the date is the day of the nearest millisecond; the
        // clock is cut to what it shows, never rounded into the next second.
        if (layout.hasDate && layout.hasClock) {
            // For example with "dd/mm/yyyy hh:mm:ss", a time of 23:59:59.7 rounds to 86400
            // seconds, so the value moves to the next day's midnight.
            const double time = roundTo((value - std::floor(value)) * 86400.0, layout.fractionDigits);
            if (time >= 86400.0)
                value = std::floor(value + 0.5) + (time - 86400.0) / 86400.0;
        }
        const double days = std::floor(std::round(value * 86400000.0) / 86400000.0);
        if (layout.hasDate && !(std::fabs(days) <= double(kMaxDays)))
            return false;
        // A time alone is put on day 0, whatever the value's whole part.
        serial = layout.hasDate ? qint64(days) : 0;
        const double time = value - std::floor(value);
        if (time > 0) {
            double clock = roundTo(time * 86400.0, value < 1.0 ? 9 : 6);
            // The cap keeps the clock below 86400 seconds, so it never shows 24:00:00.
            clock = std::min(clock, std::nextafter(86400.0, 0.0));
            parts.seconds = qint64(std::floor(clock));
            const double part = clock - double(parts.seconds);
            parts.fraction = qint64(std::floor(part * double(unit) + 0.5));
            // Rounding the fraction up to a full unit would carry into the next second, so it is
            // cut instead: 59.9996 seconds with "ss.000" shows 59.999.
            if (parts.fraction >= unit)
                parts.fraction = qint64(std::floor(part * double(unit)));
        }
    }
    const QDate date = epoch.addDays(serial);
    if (layout.hasDate && (!date.isValid() || date.year() < 1 || date.year() > kLastYear))
        return false;
    parts.year = date.year();
    parts.month = date.month();
    parts.day = date.day();
    // QDate numbers the days from Monday 1 to Sunday 7; % 7 makes Sunday 0, matching kDays.
    parts.weekday = date.dayOfWeek() % 7;
    return true;
}

QString NumberFormat::renderDate(const QList<Token> &tokens, const DateLayout &layout, DateParts parts)
{
    // hour, minute and second fall within one day; the elapsed forms use the whole count of
    // seconds.
    const int hour = int(parts.seconds / 3600 % 24);
    const int minute = int(parts.seconds / 60 % 60);
    const int second = int(parts.seconds % 60);
    const qint64 elapsedHours = parts.seconds / 3600;
    const QString fractionText = padded(parts.fraction, layout.fractionDigits);
    int fractionAt = 0;
    // The minus of an elapsed time goes before its first part.
    const auto sign = [&parts] {
        // The flag is cleared once read, so the minus appears only once, before the first elapsed
        // part.
        const bool negative = parts.negative;
        parts.negative = false;
        return negative ? QStringLiteral("-") : QString();
    };
    QString out;
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Year:
            // One or two y's show the last two digits of the year, zero-padded; any longer count
            // shows four.
            out += t.count <= 2 ? padded(parts.year % 100, 2) : padded(parts.year, 4);
            break;
        case Token::Month:
            // "m" and "mm" are numbers, "mmm" the short name, "mmmm" the full name, and five or
            // more the initial.
            if (t.count <= 2)
                out += padded(parts.month, t.count);
            else if (t.count == 3)
                out += QString::fromUtf8(kMonthsShort[parts.month - 1]);
            else if (t.count == 4)
                out += QString::fromUtf8(kMonths[parts.month - 1]);
            else
                out += QString::fromUtf8(kMonths[parts.month - 1]).left(1);
            break;
        case Token::Day:
            if (t.count <= 2)
                out += padded(parts.day, t.count);
            else if (t.count == 3)
                out += QString::fromUtf8(kDaysShort[parts.weekday]);
            else
                out += QString::fromUtf8(kDays[parts.weekday]);
            break;
        case Token::Hour:
            // In twelve-hour form, hours 0 and 12 both show as 12.
            out += padded(layout.twelveHours ? (hour % 12 == 0 ? 12 : hour % 12) : hour, std::min(t.count, 2));
            break;
        case Token::Minute:
            out += padded(minute, std::min(t.count, 2));
            break;
        case Token::Second:
            out += padded(second, std::min(t.count, 2));
            break;
        case Token::ElapsedHours:
            // The bracket's letter count is a minimum width, and the hours do not wrap at 24.
            out += sign() + padded(elapsedHours, t.count);
            break;
        case Token::ElapsedMinutes:
            out += sign() + padded(parts.seconds / 60, t.count);
            break;
        case Token::ElapsedSeconds:
            out += sign() + padded(parts.seconds, t.count);
            break;
        case Token::AmPm:
            if (t.text == u"A/P")
                out += hour < 12 ? u'a' : u'p';
            else
                out += hour < 12 ? QStringLiteral("a.m.") : QStringLiteral("p.m.");
            break;
        case Token::Point:
            // A point before digits is the decimal comma of the seconds; anywhere else it stays a
            // point.
            out += k + 1 < tokens.size() && tokens[k + 1].kind == Token::Digit ? u',' : u'.';
            break;
        case Token::Digit:
            if (fractionAt < layout.fractionDigits)
                out += fractionText[fractionAt++];
            break;
        case Token::Comma:
            out += u',';
            break;
        case Token::Percent:
            out += u'%';
            break;
        default:
            break;
        }
    }
    return out;
}
