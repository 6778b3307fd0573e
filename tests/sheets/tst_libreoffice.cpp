/*
 * Checks that LibreOffice Calc, run headless, and the program's sheet code agree on each other's
 * files. One test has the program export cards as CSV, ODS and XLSX; LibreOffice turns each export
 * into CSV, which is parsed and compared with the expected rows. A second test has LibreOffice
 * turn a CSV written here into ODS and XLSX, and the program imports those back as cards. Two more
 * tests compare formatted numbers, first from a flat ODS and then from an xlsxwriter workbook, as
 * the program reads them and as LibreOffice's own CSV of shown cells gives them. Every conversion
 * goes through convert(), which needs the soffice path and profile directory that initTestCase
 * sets up.
 */
#include "exchange/CardImport.h"
#include "exchange/CardRows.h"
#include "exchange/ColumnMapping.h"
#include "sheets/CsvSheet.h"
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/WantListFlag.h"
#include "support/FileBytes.h"
#include "support/TestMain.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

using F = TSchedaFrancobollo;

namespace {

// LibreOffice's CSV options: semicolons, double quotes, UTF-8, from row 1,
// every column text, the year a number if asked, as a user would pick them
// in the CSV dialog (CSV itself knows no numbers, and "007" read as a number
// would become 7).
QString csvImportOptions(bool yearAsNumber)
{
    // Builds the column/type pairs, numbering columns from 1. The year column is 0-based F::Anno,
    // hence the +1: with yearAsNumber it gets "N/1/", and every other column gets "N/2/".
    QString formats;
    for (int column = 1; column <= CardRows::ColumnCount; ++column)
        formats += QStringLiteral("%1/%2/").arg(column).arg(yearAsNumber && column == F::Anno + 1 ? 1 : 2);
    // Drops the trailing slash, so the list ends like "…/2" rather than "…/2/".
    formats.chop(1);
    return "--infilter=CSV:59,34,76,1," + formats;
}

} // namespace

// LibreOffice Calc, run headless, reads the files the program writes and
// writes files for the program to read. Skips where LibreOffice is missing.
class TestLibreOffice : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs initTestCase once before the other slots, and each _data slot feeds the slot of
    // the same name one run per row it adds.
    void initTestCase();
    void readsWhatTheProgramWrites_data();
    void readsWhatTheProgramWrites();
    void programReadsWhatLibreOfficeWrites_data();
    void programReadsWhatLibreOfficeWrites();
    void formattedNumbersReadAsShown_data();
    void formattedNumbersReadAsShown();
    void xlsxNumbersReadAsLibreOfficeShows();

private:
    // Converts `file` with LibreOffice into `outDir`; the converted file's path.
    QString convert(const QString &file, const QString &to, const QString &outDir, const QStringList &extra = {});

    // Path of soffice as found on PATH; it stays empty when none is found, and then initTestCase
    // skips the class.
    QString m_soffice;
    // Temporary directory handed to every LibreOffice run as its user installation, so all
    // conversions in a run share one profile that is deleted with the test object.
    QTemporaryDir m_profile;
};

// A skip here ends the whole class before any test slot runs.
void TestLibreOffice::initTestCase()
{
    // Searches the PATH only, so a LibreOffice installed outside it counts as missing.
    m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (m_soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    QVERIFY(m_profile.isValid());
}

// Returns an empty string on every failure: the process not finishing within 120 seconds, a
// nonzero exit code, or no file at the expected output path.
QString TestLibreOffice::convert(const QString &file, const QString &to, const QString &outDir,
                                 const QStringList &extra)
{
    QProcess soffice;
    // A profile of its own: nothing of the user's, and no clash with another
    // LibreOffice running meanwhile.
    QStringList arguments { "-env:UserInstallation="
                                + QString::fromLatin1(QUrl::fromLocalFile(m_profile.path()).toEncoded()),
                            "--headless", "--norestore" };
    // `extra` goes before --convert-to, so options such as --infilter apply to reading `file`, not
    // to the output.
    arguments << extra << "--convert-to" << to << "--outdir" << outDir << file;
    soffice.start(m_soffice, arguments);
    // waitForFinished also returns false when the process never started, so a soffice that cannot
    // run gives an empty result, not a hang.
    if (!soffice.waitForFinished(120000) || soffice.exitCode() != 0)
        return {};
    // Takes the part of `to` before the first colon as the suffix, e.g. "csv" from "csv:Text - txt
    // - csv (StarCalc):…" or the whole of "xlsx".
    const QString suffix = to.section(u':', 0, 0);
    // Rebuilds the output name that LibreOffice uses, e.g. "schede.xlsx" converted to CSV becomes
    // outDir + "/schede.csv"; completeBaseName keeps every dot but the last.
    const QString out = outDir + u'/' + QFileInfo(file).completeBaseName() + u'.' + suffix;
    return QFile::exists(out) ? out : QString();
}

// One run for each export format; the format is passed as int and cast back to Sheets::Format in
// the test.
void TestLibreOffice::readsWhatTheProgramWrites_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("csv") << int(Sheets::Format::Csv);
    QTest::newRow("ods") << int(Sheets::Format::Ods);
    QTest::newRow("xlsx") << int(Sheets::Format::Xlsx);
}

// Writes the tricky cards to a catalog, exports them with the format's writer, has LibreOffice
// convert the export to CSV, and checks the header row and then each card's row in order.
void TestLibreOffice::readsWhatTheProgramWrites()
{
    QFETCH(int, format);

    QTemporaryDir dir;
    const QString catalog = dir.filePath("Prova.fil");
    const QList<F> cards = trickyCards();
    QVERIFY(writeCards(catalog, cards));
    const Sheets::Format f = Sheets::Format(format);
    const QString sheet = dir.filePath("schede." + Sheets::suffix(f));
    QString error;
    QVERIFY2(CardRows::write(catalog, *Sheets::writer(f), sheet, &error), qPrintable(error));

    // Commas, double quotes, UTF-8, text cells quoted and numbers not.
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    // Only a CSV input needs import options; ODS and XLSX carry their own cell types. With false,
    // every column, the year included, is read as text.
    const QStringList csvIn = f == Sheets::Format::Csv ? QStringList { csvImportOptions(false) } : QStringList {};
    const QString back
        = convert(sheet, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,false", dir.filePath("out"), csvIn);
    QVERIFY2(!back.isEmpty(), "LibreOffice did not convert the file");
    const QByteArray bytes = readBytes(back);
    CsvSheetReader reader;
    reader.setBytes(bytes);
    QStringList cells;
    QVERIFY(reader.readRow(cells));
    // The header must have exactly the export's column count, each cell matching that column's
    // header text.
    QCOMPARE(cells.size(), CardRows::ColumnCount);
    for (int i = 0; i < CardRows::ColumnCount; ++i)
        QCOMPARE(cells[i], CardRows::columns()[i].header);
    for (const F &card : cards) {
        QVERIFY(reader.readRow(cells));
        // Pads a short row with empty cells or drops extra ones, so the comparison covers exactly
        // the export's columns.
        cells.resize(CardRows::ColumnCount);
        QStringList expected = CardRows::row(card);
        // LibreOffice 7.4 drops a cell's <text:tab/> when it reads an ODS
        // file, one it wrote itself included.
        if (f == Sheets::Format::Ods)
            expected.replaceInStrings(QStringLiteral("\t"), QString());
        QCOMPARE(cells, expected);
    }
    // No row may follow the last card.
    QVERIFY(!reader.readRow(cells));

    // A year is a number in the spreadsheet (written without quotes), a year
    // with a leading zero is text.
    if (f == Sheets::Format::Csv)
        return;
    // lines[0] is the header, lines[1] the first tricky card and lines[2] the second; the checks
    // expect the first card's year to be 1950 and the second's to be "007".
    const QList<QByteArray> lines = bytes.split('\n');
    QVERIFY(lines.size() >= 3);
    QVERIFY2(lines[1].contains(",1950,"), lines[1].constData());
    QVERIFY2(lines[2].contains(",\"007\","), lines[2].constData());
}

void TestLibreOffice::programReadsWhatLibreOfficeWrites_data()
{
    QTest::addColumn<QString>("to");
    QTest::newRow("ods") << "ods";
    QTest::newRow("xlsx") << "xlsx";
}

void TestLibreOffice::programReadsWhatLibreOfficeWrites()
{
    // One run for each format that LibreOffice writes here from the same CSV.
    QFETCH(QString, to);

    // A CSV file made here: the export's header, the tricky cards, a row
    // repeated (LibreOffice writes repeats once, with a count) and an empty
    // row between cards.
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (const F &card : trickyCards())
        rows.append(CardRows::row(card));
    // The year column is imported as numbers, so the second card's year is set to a plain number
    // that comes back as the same text.
    rows[1][F::Anno] = QStringLiteral("1961"); // the year column holds numbers
    // The last row written twice in a row.
    rows.append(rows.last());
    const QString csv = dir.filePath("schede.csv");
    {
        CsvSheetWriter writer;
        QVERIFY(writer.open(csv, CardRows::columns()));
        for (const QStringList &row : rows)
            QVERIFY(writer.writeRow(row));
        // A row of ColumnCount empty cells between the cards.
        QVERIFY(writer.writeRow(QStringList(CardRows::ColumnCount)));
        QVERIFY(writer.writeRow(rows.first()));
        QVERIFY(writer.finish());
    }
    // The expected list gains the first row again but not the empty row, which must yield no card.
    rows.append(rows.first());

    QVERIFY(QDir().mkpath(dir.filePath("out")));
    // Passing true makes the year column numeric and every other column text.
    const QString made = convert(csv, to, dir.filePath("out"), { csvImportOptions(true) });
    QVERIFY2(!made.isEmpty(), "LibreOffice did not convert the file");

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(made);
    QVERIFY2(reader->open(made), qPrintable(reader->errorString()));
    // LibreOffice names the single sheet after the CSV file's base name.
    QCOMPARE(reader->sheetNames(), QStringList { "schede" });
    QStringList cells;
    QVERIFY(reader->readRow(cells));
    CardImport import(ColumnMapping::guess(cells), false);
    // The guessed mapping must find the want list column at index 25.
    QCOMPARE(ColumnMapping::guess(cells).column(F::Mancolista), 25);
    // Row numbers count the header as row 1, so the first data row is 2.
    for (qint64 row = 2; reader->readRow(cells); ++row)
        import.addRow(row, cells);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
    QVERIFY(import.problems().isEmpty());
    // One card per non-empty row: the repeated row gives two cards and the empty row none.
    QCOMPARE(import.cardCount(), qint64(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        F card;
        import.card(i, card);
        // Each imported card, written back as a row, must equal the row it came from.
        QCOMPARE(CardRows::row(card), rows[i]);
    }
}

void TestLibreOffice::formattedNumbersReadAsShown_data()
{
    // One run for each format that LibreOffice saves the flat ODS in.
    QTest::addColumn<QString>("to");
    QTest::newRow("ods") << "ods";
    QTest::newRow("xlsx") << "xlsx";
}

// A sheet of numbers in Italian formats, written here as a flat ODS file:
// thousands, two decimals, dates, percent, euros, true and false, a time.
// LibreOffice writes it as ODS and as XLSX, and as CSV with the cells as it
// shows them; the program reads from either file what LibreOffice shows.
void TestLibreOffice::formattedNumbersReadAsShown()
{
    QFETCH(QString, to);

    // Italian language and country attributes, added to every data style and to the currency
    // symbol.
    const QByteArray it = " number:language=\"it\" number:country=\"IT\"";
    // Makes a grouped number style with a fixed number of decimals; for N1, with 0, -1234.5 shows
    // as "-1.235".
    const auto number = [&it](const char *name, int decimals) {
        return "<number:number-style style:name=\"" + QByteArray(name) + "\"" + it
            + "><number:number number:decimal-places=\"" + QByteArray::number(decimals)
            + "\" number:min-decimal-places=\"" + QByteArray::number(decimals)
            + "\" number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>";
    };
    // The eight data styles N1 to N8 follow the column order of row(): two numbers, two dates,
    // percent, currency, boolean and time.
    const QByteArray styles = number("N1", 0) + number("N2", 2) + "<number:date-style style:name=\"N3\"" + it
        + "><number:day number:style=\"long\"/><number:text>/</number:text><number:month number:style=\"long\"/>"
          "<number:text>/</number:text><number:year number:style=\"long\"/></number:date-style>"
          "<number:date-style style:name=\"N4\""
        + it
        + "><number:day/><number:text> </number:text><number:month number:textual=\"true\" number:style=\"long\"/>"
          "<number:text> </number:text><number:year number:style=\"long\"/></number:date-style>"
          "<number:percentage-style style:name=\"N5\""
        + it
        + "><number:number number:decimal-places=\"0\" number:min-decimal-places=\"0\" "
          "number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>"
          "<number:currency-style style:name=\"N6\""
        + it
        + "><number:number number:decimal-places=\"2\" number:min-decimal-places=\"2\" "
          "number:min-integer-digits=\"1\" number:grouping=\"true\"/><number:text> </number:text>"
          "<number:currency-symbol"
        + it + ">€</number:currency-symbol></number:currency-style><number:boolean-style style:name=\"N7\"" + it
        + "><number:boolean/></number:boolean-style><number:time-style style:name=\"N8\"" + it
        + "><number:hours number:style=\"long\"/><number:text>:</number:text><number:minutes "
          "number:style=\"long\"/></number:time-style>";
    QByteArray cellStyles;
    // Cell styles ce1 to ce8, each tying cell style ceN to data style NN.
    for (int i = 1; i <= 8; ++i)
        cellStyles += QStringLiteral("<style:style style:name=\"ce%1\" style:family=\"table-cell\" "
                                     "style:data-style-name=\"N%1\"/>")
                          .arg(i)
                          .toUtf8();
    // Column i gets cell style ce(i+1) and the value type and value attribute at index i of the
    // two aligned lists, so a row may hold at most eight values.
    const auto row = [](const QList<QByteArray> &values) {
        const QList<QByteArray> kinds { "float", "float", "date", "date", "percentage", "currency", "boolean", "time" };
        const QList<QByteArray> attributes { "value", "value", "date-value",    "date-value",
                                             "value", "value", "boolean-value", "time-value" };
        QByteArray cells;
        for (int i = 0; i < values.size(); ++i)
            cells += "<table:table-cell table:style-name=\"ce" + QByteArray::number(i + 1) + "\" office:value-type=\""
                + kinds[i] + "\" office:" + attributes[i] + "=\"" + values[i] + "\""
                + (kinds[i] == "currency" ? " office:currency=\"EUR\"" : "") + "/>";
        return "<table:table-row>" + cells + "</table:table-row>";
    };
    const QByteArray fods
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\" "
          "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\"><office:automatic-styles>"
        + styles + cellStyles
        + "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"Valori\">"
        + row({ "10000000", "1234567.891", "1950-01-01", "2023-03-15", "0.05", "12.5", "true", "PT18H30M00S" })
        + row({ "-1234.5", "2.675", "2000-02-29", "2024-12-31", "-0.125", "-1234.5", "false", "PT07H05M00S" })
        + "</table:table></office:spreadsheet></office:body></office:document>";
    // What LibreOffice shows for each cell: 2.675 with two decimals is "2,68", -0.125 as a whole
    // percent is "-13%", and 12.5 in euros is "12,50 €".
    const Rows shown {
        { "10.000.000", "1.234.567,89", "01/01/1950", "15 marzo 2023", "5%", "12,50 €", "VERO", "18:30" },
        { "-1.235", "2,68", "29/02/2000", "31 dicembre 2024", "-13%", "-1.234,50 €", "FALSO", "07:05" }
    };

    QTemporaryDir dir;
    const QString flat = dir.filePath("valori.fods");
    {
        QFile file(flat);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A short write fails here instead of handing LibreOffice a truncated file.
        QCOMPARE(file.write(fods), fods.size());
    }
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    // Tabs between cells, UTF-8, cells as shown.
    const QString csv
        = convert(flat, "csv:Text - txt - csv (StarCalc):9,34,76,1,,1040,false,true,true", dir.filePath("out"));
    QVERIFY2(!csv.isEmpty(), "LibreOffice did not convert the file");
    CsvSheetReader csvReader;
    csvReader.setBytes(readBytes(csv));
    // Confirms that LibreOffice itself shows `shown`, so the next check measures the program
    // against LibreOffice rather than against this table alone.
    QCOMPARE(readAll(csvReader), shown);

    const QString made = convert(flat, to, dir.filePath("out"));
    QVERIFY2(!made.isEmpty(), "LibreOffice did not convert the file");
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(made);
    QVERIFY2(reader->open(made), qPrintable(reader->errorString()));
    // The program must read the converted ODS or XLSX as the same shown text, cell by cell.
    QCOMPARE(readAll(*reader), shown);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
    // The want list reads LibreOffice's true and false.
    QCOMPARE(WantListFlag::fromText(shown[0][6]), std::optional<bool>(true));
    QCOMPARE(WantListFlag::fromText(shown[1][6]), std::optional<bool>(false));
}

// Stored numbers through a table of format codes, in a workbook made here:
// every cell the program reads is what LibreOffice shows for it (its CSV
// of the cells as shown). Dates before 1900 are negative serials, as
// LibreOffice writes them (the Penny Black's 6 May 1840 is -21787); LibreOffice
// counts its days from 30 December 1899, so the serials below 61 are a day
// off Excel's calendar; times are cut to what the format shows.
void TestLibreOffice::xlsxNumbersReadAsLibreOfficeShows()
{
    // Values chosen around edges: negative and pre-1900 serials, the days near serial 60,
    // fractions just under a whole second or day, long integers, tiny and huge magnitudes, and
    // binary fractions such as 0.1 and 1.0/3.
    const QList<double> values { -21787,
                                 -1,
                                 -0.25,
                                 0,
                                 0.25,
                                 1,
                                 1.75,
                                 2,
                                 59,
                                 59.5,
                                 60,
                                 60.5,
                                 61,
                                 0.999999999,
                                 0.99999,
                                 0.9999999,
                                 45000.99999,
                                 0.49999999,
                                 1.999994213,
                                 0.0000115,
                                 12345.6789012345,
                                 1e-5,
                                 0.1,
                                 0.30000000000000004,
                                 1.0 / 3,
                                 2.0 / 3,
                                 123456789012,
                                 1234567890123,
                                 12345678901234,
                                 123456789012345,
                                 1234567890123456,
                                 1e15,
                                 1e16,
                                 1e20,
                                 1.5e-12,
                                 0.0001234,
                                 0.00001234,
                                 -1234.5678,
                                 2.5,
                                 1.005,
                                 1234567.891,
                                 2958465,
                                 2958466,
                                 3000000,
                                 1e-20,
                                 1.5e16,
                                 123456789012345678.0,
                                 -1e16,
                                 1e100,
                                 12345678901234.56,
                                 0.000001,
                                 1e-7,
                                 1.5e-5,
                                 0.0001,
                                 99999999999999.9,
                                 11000000,
                                 12000000,
                                 9007199254740992.0,
                                 9.5e15 };
    // The Italian locale in each code, as an Italian workbook carries it.
    const QStringList codes { "General",
                              "0",
                              "0.00",
                              "#,##0",
                              "dd/mm/yyyy",
                              "d/m/yy",
                              "dd/mm/yyyy hh:mm",
                              "hh:mm",
                              "hh:mm:ss",
                              "h:mm:ss AM/PM",
                              "[h]:mm:ss",
                              "[mm]:ss",
                              "mm:ss.0",
                              "hh:mm:ss.00",
                              "yyyy-mm-dd hh:mm:ss",
                              "dddd",
                              "mmmm yyyy",
                              "dd-mmm-yy" };

    QTemporaryDir dir;
    const QString path = dir.filePath("formati.xlsx");
    // workbook_new returns null when it cannot create the workbook, which the next check catches.
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    QVERIFY(book);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Valori");
    QList<lxw_format *> formats;
    for (const QString &code : codes) {
        lxw_format *format = workbook_add_format(book);
        // Every code gets the Italian locale tag in front of it before it becomes a number format.
        format_set_num_format(format, ("[$-410]" + code).toUtf8().constData());
        formats.append(format);
    }
    // Writes one row per value and one column per code, so every value is stored under every
    // format.
    for (int row = 0; row < values.size(); ++row) {
        for (int column = 0; column < codes.size(); ++column)
            worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), values[row], formats[column]);
    }
    // The file is written when the workbook closes, and only then can LibreOffice and the reader
    // open it.
    QCOMPARE(workbook_close(book), LXW_NO_ERROR);

    QVERIFY(QDir().mkpath(dir.filePath("out")));
    // LibreOffice's CSV of cells as shown is the reference for every cell.
    const QString csv
        = convert(path, "csv:Text - txt - csv (StarCalc):9,34,76,1,,1040,false,true,true", dir.filePath("out"));
    QVERIFY2(!csv.isEmpty(), "LibreOffice did not convert the file");
    CsvSheetReader csvReader;
    csvReader.setBytes(readBytes(csv));
    const Rows shown = readAll(csvReader);
    // The program reads the original XLSX directly, not a file that LibreOffice wrote.
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY2(reader->open(path), qPrintable(reader->errorString()));
    const Rows read = readAll(*reader);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));

    // Each cell named by its value and code, so a difference says which.
    // Where LibreOffice shows "#FMT" (a date past the year 32767, an elapsed
    // time past 2^32 seconds), the card keeps the number as General shows it.
    QStringList ours, theirs;
    for (int row = 0; row < values.size(); ++row) {
        for (int column = 0; column < codes.size(); ++column) {
            // Printing 17 significant digits tells apart values such as 0.1 and
            // 0.30000000000000004 in the labels.
            const QString cell = QString::number(values[row], 'g', 17) + " | " + codes[column] + " | ";
            // value() gives an empty string for a missing row or column, so a short row compares
            // as empty cells rather than failing on an index.
            const QString libreOffice = shown.value(row).value(column);
            ours.append(cell + read.value(row).value(column));
            // Column 0 uses the General code, so a #FMT cell is compared with that value's General
            // text.
            theirs.append(cell + (libreOffice == u"#FMT" ? shown.value(row).value(0) : libreOffice));
        }
    }
    QStringList differ;
    for (qsizetype i = 0; i < ours.size(); ++i) {
        if (ours[i] != theirs[i])
            differ.append(ours[i] + " (LibreOffice: " + theirs[i].section(" | ", 2) + ")");
    }
    // Every differing cell is logged before the check, so one run lists them all rather than
    // stopping at the first.
    for (const QString &line : differ)
        qInfo("%s", qPrintable(line));
    QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("%1 cells differ").arg(differ.size())));
}

VELBANO_TEST_GUILESS_MAIN(TestLibreOffice)
#include "tst_libreoffice.moc"
