// The process-wide formats: once applied, whatever asks the locale gets
// short dates as dd/mm/yyyy, "," as decimal separator, no digit grouping and
// times as hh:mm:ss, with Italian names for the rest.

#include "desktop/Formats.h"
#include "support/TestMain.h"

#include <QDate>
#include <QLocale>
#include <QTest>
#include <QTime>

// The formats are applied once for the whole run. Every test then reads a default-constructed
// QLocale, so it checks that the setting really is process-wide.
class TestFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Formats::applyProcessWide(); }
    void localeGivesTheProgramsFormats();
    void datesAndTimes_data();
    void datesAndTimes();
    void numbers_data();
    void numbers();
    void applyingAgainChangesNothing();
};

void TestFormats::localeGivesTheProgramsFormats()
{
    // A default-constructed QLocale takes the process-wide default, which is what the rest of the
    // program reads.
    const QLocale locale;
    QCOMPARE(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dd/MM/yyyy"));
    // HH is the 24-hour form, so 23:59:59 below stays 23 rather than 11.
    QCOMPARE(locale.timeFormat(QLocale::LongFormat), QStringLiteral("HH:mm:ss"));
    QCOMPARE(locale.decimalPoint(), QStringLiteral(","));
    QCOMPARE(locale.language(), QLocale::Italian);
    QCOMPARE(locale.monthName(3), QStringLiteral("marzo"));
}

void TestFormats::datesAndTimes_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("shortDate");
    QTest::addColumn<QString>("longTime");
    QTest::newRow("morning") << QDate(2025, 3, 14) << QTime(9, 5, 7) << "14/03/2025"
                             << "09:05:07";
    QTest::newRow("evening") << QDate(1999, 12, 31) << QTime(23, 59, 59) << "31/12/1999"
                             << "23:59:59";
    // Midnight still prints its seconds, "00:00:00", as the long time format always includes them.
    QTest::newRow("first of the year") << QDate(2001, 1, 1) << QTime(0, 0) << "01/01/2001"
                                       << "00:00:00";
}

void TestFormats::datesAndTimes()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, shortDate);
    QFETCH(QString, longTime);
    QCOMPARE(QLocale().toString(date, QLocale::ShortFormat), shortDate);
    QCOMPARE(QLocale().toString(time, QLocale::LongFormat), longTime);
    QCOMPARE(Formats::shortDate(date), shortDate);
    QCOMPARE(Formats::longTime(time), longTime);
}

void TestFormats::numbers_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("fraction") << 0.5 << "0,5";
    QTest::newRow("thousands, not grouped") << 1234567.25 << "1234567,25";
    QTest::newRow("negative") << -12.75 << "-12,75";
}

void TestFormats::numbers()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    // The number of decimals comes from the expected text: for "1234567,25" the size is 10 and the
    // comma is at 7, so 10 - 7 - 1 = 2. For "0,5" it is 3 - 1 - 1 = 1.
    QCOMPARE(QLocale().toString(value, 'f', text.size() - text.indexOf(QLatin1Char(',')) - 1), text);
    bool ok = false;
    // Parsing the text back must give the exact value. Each value is chosen to be exact in binary
    // (0.5, 0.25, 0.75 fractions).
    QCOMPARE(QLocale().toDouble(text, &ok), value);
    QVERIFY(ok);
}

void TestFormats::applyingAgainChangesNothing()
{
    // Applying twice more must leave dates as before and print 1000 with no group separator.
    Formats::applyProcessWide();
    Formats::applyProcessWide();
    QCOMPARE(QLocale().toString(QDate(2025, 3, 14), QLocale::ShortFormat), QStringLiteral("14/03/2025"));
    QCOMPARE(QLocale().toString(1000), QStringLiteral("1000"));
}

// No widgets are used, so the test runs without a GUI application.
VELBANO_TEST_GUILESS_MAIN(TestFormats)
#include "tst_formats.moc"
