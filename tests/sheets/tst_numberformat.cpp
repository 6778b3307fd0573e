/*
 * Checks that NumberFormat turns a stored cell value into the text an Italian-locale spreadsheet
 * shows, either through a built-in format id or through a format code. shows_data lists one row
 * per case, giving the value, the id, the code, the 1904 flag and the expected text. shows builds
 * the format for each row and compares show(value, date1904) with that text. An id of -1 sends a
 * row through the code constructor instead. The two lambdas fix the 1904 flag to false, so the
 * 1904 rows are added by hand.
 */
#include "sheets/NumberFormat.h"
#include "support/TestMain.h"

#include <QTest>

// What Italian LibreOffice shows for a stored number through a built-in
// format id or a format code: most rows are what it showed for the same
// value and format in a workbook made for the purpose. Its days count from
// 30 December 1899, so the serials below 61 are a day off Excel's calendar,
// and the days before are negative.
class TestNumberFormat : public QObject
{
    Q_OBJECT

private slots:
    void shows_data();
    void shows();
};

void TestNumberFormat::shows_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("id"); // -1: the code
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("date1904");
    QTest::addColumn<QString>("shown");

    // Fills an empty code and the 1900 calendar, so each row made here tests NumberFormat::builtIn
    // alone.
    const auto id = [](const char *name, const QString &value, int format, const QString &shown) {
        QTest::newRow(name) << value << format << QString() << false << shown;
    };
    // Passes -1 as the id so that shows() takes the NumberFormat(code) constructor for these rows.
    const auto code = [](const char *name, const QString &value, const QString &format, const QString &shown) {
        QTest::newRow(name) << value << -1 << format << false << shown;
    };

    // The examples that came in as stored.
    code("euro after", "12.5", "#,##0.00 \"€\"", "12,50 €");
    id("thousands", "10000000", 3, "10.000.000");
    id("a date", "18264", 14, "01/01/1950");
    id("percent", "0.05", 9, "5%");

    // General: the digits the spreadsheet keeps, without float noise.
    id("general decimal", "12.5", 0, "12,5");
    id("general negative", "-1234.5678", 0, "-1234,5678");
    id("general integer", "1950", 0, "1950");
    id("general zero", "0", 0, "0");
    // General keeps 15 significant digits: 0.30000000000000004 becomes 0.300000000000000, and
    // dropping the trailing zeros leaves 0,3.
    id("general 0.1+0.2", "0.30000000000000004", 0, "0,3");
    // The value has sixteen threes and only fifteen survive. The row below shows that the fifteen
    // count the digits before the point too (5 + 10).
    id("general fifteen digits", "0.3333333333333333", 0, "0,333333333333333");
    id("general fifteen digits over the point", "12345.6789012345", 0, "12345,6789012345");
    id("general twelve integer digits", "123456789012", 0, "123456789012");
    id("general small", "0.0000001", 0, "0,0000001");
    id("general very large", "1E+20", 0, "1E+020");
    id("general sixteen integer digits", "1234567890123456", 0, "1234567890123456");
    id("general 1E15", "1E+15", 0, "1000000000000000");
    // Sixteen integer digits alone do not force the exponent, as the 1234567890123456 rows show.
    // 2^53 does switch, keeping 15 significant digits and a three-digit exponent.
    id("general 2^53", "9007199254740992", 0, "9,00719925474099E+015");
    id("general 1E16", "1E+16", 0, "1E+016");
    id("0 of sixteen digits", "1234567890123456", 1, "1234567890123456");
    id("general very small", "1.5E-12", 0, "1,5E-12");
    id("general written with an exponent", "1.8264E4", 0, "18264");
    // Text that is no number comes back unchanged even under a number format.
    id("not a number", "abc", 2, "abc");

    // Built-in numbers, rounding halves away from zero.
    id("0 rounds half up", "12.5", 1, "13");
    id("0 rounds a negative half away", "-2.5", 1, "-3");
    id("0.00", "2.675", 2, "2,68");
    // The double nearest 1.005 lies just below it, yet the expected 1,01 shows that the rounding
    // is done on the decimal digits.
    id("0.00 of 1.005", "1.005", 2, "1,01");
    id("0.00 negative", "-1234.5678", 2, "-1234,57");
    // Once -0.001 rounds to 0,00 the minus is dropped. Compare -0,10% below, where the rounded
    // value is not zero and the sign stays.
    id("0.00 of a tiny negative is no negative", "-0.001", 2, "0,00");
    id("#,##0 millions", "1234567.891", 3, "1.234.568");
    id("#,##0 negative", "-1234.5678", 3, "-1.235");
    id("#,##0 very large", "1E+20", 3, "100.000.000.000.000.000.000");
    id("#,##0.00", "1234567.891", 4, "1.234.567,89");
    id("#,##0.00 zero", "0", 4, "0,00");
    id("0% rounds", "12.5", 9, "1250%");
    id("0.00%", "2.675", 10, "267,50%");
    id("0.00% negative", "-0.001", 10, "-0,10%");
    id("scientific", "12.5", 11, "1,25E+01");
    id("scientific small", "0.05", 11, "5,00E-02");
    id("scientific zero", "0", 11, "0,00E+00");
    // 9.999 rounds to a mantissa of 10,00, which is renormalised to 1,00 with the exponent raised
    // by one.
    id("scientific rounding up a digit", "9.999", 11, "1,00E+01");
    id("scientific negative", "-1234.5678", 11, "-1,23E+03");

    // Built-in dates and times, 1900 system.
    id("dd/mm/yyyy with time", "45000.75", 14, "15/03/2023");
    id("serial 1", "1", 14, "31/12/1899");
    id("serial 2, 1 January 1900", "2", 14, "01/01/1900");
    id("serial 59", "59", 14, "27/02/1900");
    id("serial 60, no fictitious 29 February", "60", 14, "28/02/1900");
    id("1 March 1900", "61", 14, "01/03/1900");
    id("day zero", "0", 14, "30/12/1899");
    id("the Penny Black's day, a negative serial", "-21787", 14, "06/05/1840");
    // The date takes the floor, -1, which is 29/12/1899. The clock takes what is left: -0.25 -
    // (-1) = 0.75 of a day, or 18:00.
    id("a time before day zero", "-0.25", 22, "29/12/1899 18:00");
    id("dd-mmm-yy", "18264", 15, "01-gen-50");
    id("dd-mmm", "45000.75", 16, "15-mar");
    id("mmm-yy", "18264", 17, "gen-50");
    id("h:mm AM/PM noon", "0.5", 18, "12:00 p.m.");
    // 0.3 of a day is 432 minutes, which is 7 hours and 12 minutes.
    id("h:mm AM/PM morning", "0.3", 18, "7:12 a.m.");
    id("h:mm AM/PM midnight", "0", 18, "12:00 a.m.");
    // The fraction 0.6789012345 of a day is 58657.07 seconds: 16 h (57600 s), 17 min (1020 s) and
    // 37 s, with .07 s left for the hundredths and tenths rows.
    id("h:mm:ss AM/PM", "12345.6789012345", 19, "4:17:37 p.m.");
    id("h:mm", "45000.75", 20, "18:00");
    id("h:mm midnight", "0", 20, "0:00");
    id("h:mm:ss", "12345.6789012345", 21, "16:17:37");
    id("date and time", "45000.75", 22, "15/03/2023 18:00");
    id("mm:ss", "12345.6789012345", 45, "17:37");
    // Elapsed hours do not wrap at 24: 12.5 days × 24 = 300 hours.
    id("[h]:mm:ss", "12.5", 46, "300:00:00");
    id("mm:ss.0", "12345.6789012345", 47, "17:37,1");
    id("a date before day zero", "-1", 14, "29/12/1899");
    id("a date past 9999", "3000000", 14, "19/09/10113");
    id("a date past 32767 is General", "12000000", 14, "12000000");
    // 1234567.891 days is about 1.07e11 seconds, far past 2^32 (about 4.29e9), so General is
    // shown.
    id("an elapsed time past 2^32 seconds is General", "1234567.891", 46, "1234567,891");
    // An elapsed time keeps its sign and magnitude rather than flooring to the day before, as
    // dates do.
    id("an elapsed time before day zero", "-0.25", 46, "-6:00:00");
    id("fractions are General", "12.5", 12, "12,5");
    // An id with no built-in format falls back to General, just as the fraction ids 12 do.
    id("an id not known is General", "12.5", 200, "12,5");

    // Codes: currencies, literals, blanks and fills.
    code("euro symbol before", "12.5", "[$€-410] #,##0.00", "€ 12,50");
    code("euro symbol before, negative", "-1234.5678", "[$€-410] #,##0.00", "-€ 1.234,57");
    code("escaped euro, negative section", "-1234.5678", "\\€ #,##0.00;-\\€ #,##0.00", "-€ 1.234,57");
    code("quoted euro before", "12.5", "\"€ \"0.00", "€ 12,50");
    code("quoted euro before, negative", "-1234.5678", "\"€ \"0.00", "-€ 1234,57");
    // The _- blanks take a character's width, and the * fill adds nothing here. In the negative
    // row the minus goes before the leading blank.
    code("accounting", "12.5", "_-* #,##0.00 \"€\"_-", " 12,50 € ");
    code("accounting negative", "-1234.5678", "_-* #,##0.00 \"€\"_-", "- 1.234,57 € ");
    // _) leaves a blank where the closing parenthesis of the negative section stands.
    code("blank and parentheses", "12.5", "0.00_);(0.00)", "12,50 ");
    code("parentheses for negatives", "-1234.5678", "0.00_);(0.00)", "(1234,57)");
    code("colour in the negative section", "-1234.5678", "#,##0;[Red]-#,##0", "-1.235");
    code("colour and condition ignored", "12.5", "[Blue][>100]0.00", "12,50");
    code("General with a unit", "12.5", "General\" pz\"", "12,5 pz");
    code("General with a unit, negative", "-1234.5678", "General\" pz\"", "-1234,5678 pz");
    code("percent with a decimal", "2.675", "0.0%", "267,5%");
    // A comma after the last digit placeholder divides by a thousand: 1234567.891 becomes 1234.57,
    // rounded to 1.235.
    code("thousands scaled", "1234567.891", "#,##0,", "1.235");
    // 12.5 rounds to 13 and is padded to six digits, 000013, then split around the literal. Digits
    // beyond the placeholders go to the leftmost group: 1234568 gives 1234-568.
    code("digits around a literal", "12.5", "000-000", "000-013");
    code("digits around a literal, more digits", "1234567.891", "000-000", "1234-568");
    code("digits around a literal, negative", "-1234.5678", "000-000", "-001-235");
    code("optional decimals", "0.5", "#.##", ",5");
    code("optional decimals, whole", "18264", "#.##", "18264");
    code("optional decimals, rounded", "2.675", "#.##", "2,68");
    // With only optional digits, zero shows nothing at all, not even the decimal separator.
    code("optional decimals, zero", "0", "#.##", "");
    code("many decimals without noise", "0.30000000000000004", "0.00000000000000000", "0,30000000000000000");
    // ##0 before the exponent keeps exponents at multiples of three: 18264 = 18.264E3 becomes
    // 18,3E+3, and 0.3 = 300E-3.
    code("engineering", "18264", "##0.0E+0", "18,3E+3");
    code("engineering small", "0.3", "##0.0E+0", "300,0E-3");

    // Sections.
    code("zero section", "0", "0;-0;\"zero\"", "zero");
    // A section left empty shows an empty text for the values it covers.
    code("empty negative section", "-5", "0.00;;", "");
    // The negative section receives the absolute value, so the minus appears only if the section
    // writes one.
    code("negative section without a minus", "-3", "0;(0)", "(3)");
    code("text section left out", "5", "0;-0;0;@", "5");
    // A code of only a text section has no number section, so numbers get General.
    code("a text format shows General", "-12.5", "@", "-12,5");

    // Dates and times of codes.
    code("dd/mm/yyyy", "18264", "dd/mm/yyyy", "01/01/1950");
    code("d-mmm-yy", "18264", "d-mmm-yy", "1-gen-50");
    code("m/d/yyyy months", "18264", "m/d/yyyy", "1/1/1950");
    code("mmmm yyyy", "45000.75", "mmmm yyyy", "marzo 2023");
    code("mmmmm", "45000.75", "mmmmm", "m");
    code("dddd d mmmm", "12345.6789012345", "dddd d mmmm", "mercoledì 18 ottobre");
    code("ddd", "45000", "ddd dd", "mer 15");
    // In this calendar serial 60 is 28/02/1900, a Wednesday.
    code("weekday of serial 60", "60", "dddd", "mercoledì");
    code("weekday of day zero", "0", "dddd", "sabato");
    code("yyyy", "18264", "yyyy", "1950");
    code("minutes after hours", "0.3", "h:mm", "7:12");
    // mm before ss means minutes, not months: 0.3 is 7:12:00, so mm:ss gives 12:00.
    code("minutes before seconds", "0.3", "mm:ss", "12:00");
    code("hundredths of a second", "12345.6789012345", "hh:mm:ss.00", "16:17:37,07");
    code("elapsed hours", "12.5", "[h]:mm", "300:00");
    code("elapsed minutes", "0.5", "[mm]:ss", "720:00");
    // 0.999999999 days is 86399.9999136 s, which to the millisecond is 86400 s. With a date in the
    // code, that carries into 31/12/1899.
    code("seconds round up into the next day", "0.999999999", "dd/mm/yyyy hh:mm:ss", "31/12/1899 00:00:00");
    code("a clock is cut, not rounded into the next day", "0.999999999", "hh:mm:ss", "23:59:59");
    code("a clock is cut, not rounded into the next minute", "0.49999999", "hh:mm:ss", "11:59:59");
    // 0.49999999 days is 43199.999136 s, or 43199.999 to the millisecond, so the clock is cut at
    // 11:59 rather than rounded to 12:00.
    code("a date and time not past midnight is cut", "0.49999999", "dd/mm/yyyy hh:mm", "30/12/1899 11:59");
    // 0.0000115 days is 0.9936 s, and the tenth is cut to 9.
    code("tenths are cut, not rounded into the next second", "0.0000115", "mm:ss.0", "00:00,9");
    code("a date alone is the nearest millisecond's", "0.999999999", "dd/mm/yyyy", "31/12/1899");
    // -1234.5678 days is -106666657.92 s: 29629 h, 37 min and 37.92 s, which rounds to 38 s.
    code("elapsed time rounds", "-1234.5678", "[h]:mm:ss", "-29629:37:38");
    code("locale in brackets", "18264", "[$-410]dd/mm/yyyy", "01/01/1950");
    // Written out because the lambdas fix the flag to false. In the 1904 system serial 0 is 1
    // January 1904, a Friday.
    QTest::newRow("1904: day zero") << "0" << 14 << QString() << true << "01/01/1904";
    QTest::newRow("1904: a serial") << "17000" << -1 << "dd/mm/yyyy" << true << "18/07/1950";
    QTest::newRow("1904: weekday") << "0" << -1 << "dddd" << true << "venerdì";

    // Codes that cannot be read are General.
    code("unterminated quote", "12.5", "0.00\"€", "12,5");
    code("unterminated bracket", "12.5", "[Red0.00", "12,5");
    code("fraction", "12.5", "# ?/?", "12,5");
    code("five sections", "12.5", "0;0;0;@;0", "12,5");
    code("exponent without digits", "12.5", "0E+", "12,5");
    code("digits in a date", "18264", "dd/mm/yyyy 00", "18264");
    // One character over the limit makes the whole code unreadable, so General is shown.
    code("over-long code", "12.5", QString(NumberFormat::kMaxCodeLength + 1, u'0'), "12,5");
    // A code of exactly kMaxCodeLength zeros is read: 12.5 rounds to 13, padded with zeros to
    // kMaxCodeLength digits.
    code("longest code", "12.5", QString(NumberFormat::kMaxCodeLength, u'0'),
         QString(NumberFormat::kMaxCodeLength - 2, u'0') + "13");
    code("empty code", "12.5", "", "12,5");
}

void TestNumberFormat::shows()
{
    QFETCH(QString, value);
    QFETCH(int, id);
    QFETCH(QString, code);
    QFETCH(bool, date1904);
    QFETCH(QString, shown);

    // A non-negative id means a built-in format; -1 builds from the code column.
    const NumberFormat format = id >= 0 ? NumberFormat::builtIn(id) : NumberFormat(code);
    QCOMPARE(format.show(value, date1904), shown);
}

VELBANO_TEST_GUILESS_MAIN(TestNumberFormat)
#include "tst_numberformat.moc"
