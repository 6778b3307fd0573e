#pragma once

#include <QList>
#include <QString>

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
    struct Section
    {
        QList<Token> tokens;
        bool date = false;
    };

    static bool parseSection(QStringView code, Section &section);
    QString showNumber(const Section &section, double value, bool *nonZero) const;
    QString showDate(const Section &section, double value, bool date1904, bool *ok) const;

    QList<Section> m_sections; // none: General
};
