#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A spreadsheet's number format: turns a number stored in a cell into the
// text an Italian spreadsheet shows for it, decimal comma and thousands
// point, Italian month and day names. A format is a built-in id of the XLSX
// formats or a format code ("#,##0.00 \"€\"", "dd/mm/yyyy", "0%;-0%;\"-\"")
// of up to four sections: positive, negative, zero, text. Colours and
// conditions in brackets are ignored; "[$€-410]" shows its symbol. A code
// that is too long or cannot be read, fractions and ids not known show the
// number as the General format does.
class NumberFormat
{
public:
    // The longest code read (Excel's own limit); a longer one is General.
    static constexpr int kMaxCodeLength = 255;

    NumberFormat() = default; // General
    explicit NumberFormat(const QString &code);
    static NumberFormat builtIn(int id);
    // The code a built-in id stands for, as an Italian spreadsheet shows it;
    // empty for General and for the ids not known.
    static QString builtInCode(int id);

    bool isGeneral() const { return m_sections.isEmpty(); }

    // `value` as the file stores it ("12.5", "1.8264E4"); a text that is not
    // a number comes back as it is. Days count as LibreOffice counts them:
    // from 30 December 1899, or from 1 January 1904 where date1904 says
    // the workbook does, negative before; a clock is cut to what the code
    // shows, never rounded into the next second, minute or day.
    QString show(const QString &value, bool date1904 = false) const;
    QString show(double value, bool date1904 = false) const;

    // The General format: up to 15 significant digits, as the spreadsheet
    // keeps them, without trailing zeros (a whole number below 2^53 with all
    // its digits); very large and very small numbers as 1,5E+020 and
    // 1,5E-12, as LibreOffice writes them.
    static QString general(double value);

private:
    struct Token
    {
        enum Kind {
            Literal,
            Digit, // text: '0', '#' or '?'
            Point,
            Comma,
            Percent,
            Exponent, // text: '+' or '-'
            General,
            Text,
            Year,
            Month,
            Day,
            Hour,
            Minute,
            Second,
            AmPm, // text: "AM/PM" or "A/P"
            ElapsedHours,
            ElapsedMinutes,
            ElapsedSeconds,
        };
        Kind kind;
        QString text;
        int count = 0; // letters of a date or time part
    };
    // Where a number section puts its digits, laid out once when the code
    // is read.
    struct Placeholders
    {
        QList<QChar> integer; // '0', '#' or '?' each, before the decimal point
        QList<QChar> fraction; // the same after it
        int exponentZeros = 0;
        int percent = 0; // each "%" multiplies by a hundred
        int scale = 0; // each "," after the last integer digit divides by a thousand
        bool grouping = false; // a "," between digits groups thousands
        bool exponent = false;
        bool exponentSign = false; // "E+": a plus before a positive exponent
    };
    // What a date or time section shows, found once when the code is read.
    struct DateLayout
    {
        int fractionDigits = 0; // of the seconds, at most three
        bool twelveHours = false; // AM/PM or A/P
        bool hasDate = false;
        bool hasClock = false;
        bool elapsed = false; // [h], [m] or [s]
    };
    // A value as the parts a date section shows.
    struct DateParts
    {
        int year = 0;
        int month = 0;
        int day = 0;
        int weekday = 0; // 0 Sunday
        qint64 seconds = 0; // of the day, or in all for an elapsed time
        qint64 fraction = 0; // of the second, in units of the digits shown
        bool negative = false; // an elapsed time before day 0
    };
    struct Section
    {
        QList<Token> tokens;
        bool date = false;
        Placeholders number;
        DateLayout clock;
    };
    struct Decimal;

    static bool parseSection(QStringView code, Section &section);
    static void readTokens(QStringView code, Section &section);
    static bool settleDateTokens(QList<Token> &tokens);
    static bool isShownNumber(const QList<Token> &tokens);
    static Placeholders layOutNumber(const QList<Token> &tokens);
    static DateLayout layOutDate(const QList<Token> &tokens);

    QString showNumber(const Section &section, double value, bool *nonZero) const;
    static Decimal roundedDigits(const Placeholders &places, double value, int *exponent);
    static QStringList integerText(const Placeholders &places, const QByteArray &whole);
    static QStringList fractionText(const Placeholders &places, const QByteArray &decimals, bool *shown);

    QString showDate(const Section &section, double value, bool date1904, bool *ok) const;
    static bool dateParts(const DateLayout &layout, double value, bool date1904, DateParts &parts);
    static QString renderDate(const QList<Token> &tokens, const DateLayout &layout, DateParts parts);

    QList<Section> m_sections; // none: General
};
