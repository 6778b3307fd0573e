/*
 * Builds XLSX and ODS archives from lists of entry names and bytes, writes them with libzip and
 * reads them back through the program's sheet readers. The helpers compose the fixtures: xlsx and
 * workbook build the workbook parts, from1904 switches its calendar, ods wraps tables in
 * content.xml and laughs makes nested entity declarations. Each test writes to a QTemporaryDir,
 * takes the reader that Sheets::readerFor chooses by suffix, then compares rows from readAll with
 * errorString and limitMessage. The cases cover cell kinds, styles, repeats, sheet names, damaged
 * parts, refused document types, size limits, sizes counted while inflating and rows the import
 * treats as filler.
 */
#include "exchange/CardImport.h"
#include "exchange/ColumnMapping.h"
#include "sheets/OdsSheet.h"
#include "sheets/SheetCards.h"
#include "sheets/Sheets.h"
#include "sheets/XlsxSheet.h"
#include "sheets/XmlTokens.h"
#include "storage/ZipEntries.h"
#include "support/TestMain.h"

#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

using Entries = QList<QPair<QString, QByteArray>>;

namespace {

// A zip archive of these entries at `path`.
bool writeZip(const QString &path, const Entries &entries)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any archive already at the path, so each case starts from its own
    // entries only.
    zip_t *archive = zip_open(ZipEntries::nativePath(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    for (const auto &[name, bytes] : entries) {
        // libzip reads the bytes when the archive is closed: keep a copy.
        void *copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        // The last argument hands the malloc'd copy to libzip, which frees it once the source is
        // done with. It is not freed here.
        zip_source_t *source = zip_source_buffer(archive, copy, zip_uint64_t(bytes.size()), 1);
        // On failure the archive is discarded, so no partial file is written.
        if (!source || zip_file_add(archive, name.toUtf8().constData(), source, 0) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    // The entries are compressed and written only now, so a write failure shows up here as a
    // non-zero result.
    return zip_close(archive) == 0;
}

// Returns the workbook XML and the relationship elements in one array, split by a newline that
// xlsx cuts at. Sheet i is named names[i], with sheetId and r:id rId(i+1) pointing at targets[i],
// so neither names nor targets may hold a newline.
QByteArray workbook(const QStringList &names, const QStringList &targets)
{
    QByteArray sheets, rels;
    for (int i = 0; i < names.size(); ++i) {
        sheets
            += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(names[i]).arg(i + 1).toUtf8();
        rels += QStringLiteral("<Relationship Id=\"rId%1\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                               "Target=\"%2\"/>")
                    .arg(i + 1)
                    .arg(targets[i])
                    .toUtf8();
    }
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        + sheets + "</sheets></workbook>\n" + rels;
}

// Sheets are named Foglio1, Foglio2 and so on, and their entries come first in the list, which is
// why entries.first() is sheet1 elsewhere. The workbook, its relationships (styles as rId8 when
// given, shared strings as rId9) and the shared strings follow. The fixed ids do not clash with
// sheet ids while there are fewer than eight sheets.
Entries xlsx(const QList<QByteArray> &sheetData, const QByteArray &shared, const QString &secondTarget = {},
             const QByteArray &styles = {})
{
    QStringList names, targets;
    Entries entries;
    for (int i = 0; i < sheetData.size(); ++i) {
        names.append(QStringLiteral("Foglio%1").arg(i + 1));
        const QString target
            = i == 1 && !secondTarget.isEmpty() ? secondTarget : QStringLiteral("worksheets/sheet%1.xml").arg(i + 1);
        targets.append(target);
        // A target starting with '/' is taken from the package root, and any other from xl/. For
        // example, "/xl/worksheets/altro.xml" is stored as xl/worksheets/altro.xml.
        const QString entry = target.startsWith(u'/') ? target.mid(1) : "xl/" + target;
        entries.append({ entry,
                         "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                         "<sheetData>"
                             + sheetData[i] + "</sheetData></worksheet>" });
    }
    // parts[0] is workbook.xml and parts[1] the Relationship elements.
    const QList<QByteArray> parts = workbook(names, targets).split('\n');
    entries.append({ "xl/workbook.xml", parts[0] });
    // The styles under a name of their own, found through the relationships.
    QByteArray stylesRelationship;
    if (!styles.isEmpty()) {
        entries.append({ "xl/stili.xml",
                         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles
                             + "</styleSheet>" });
        stylesRelationship = "<Relationship Id=\"rId8\" "
                             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                             "Target=\"stili.xml\"/>";
    }
    entries.append({ "xl/_rels/workbook.xml.rels",
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + parts[1]
                         + stylesRelationship
                         + "<Relationship Id=\"rId9\" "
                           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                           "Target=\"sharedStrings.xml\"/></Relationships>" });
    entries.append({ "xl/sharedStrings.xml",
                     "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + shared + "</sst>" });
    return entries;
}

// The workbook counts its days from 1904.
Entries from1904(Entries entries)
{
    for (auto &[name, bytes] : entries) {
        if (name == u"xl/workbook.xml")
            bytes.replace("<sheets>", "<workbookPr date1904=\"1\"/><sheets>");
    }
    return entries;
}

// Number formats of the workbook's own, then the cell styles: a default, a
// currency, thousands, the short date, percent, a format id that is not
// there. The <xf> of the named styles before them are no cell styles.
const QByteArray kStyles = "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"#,##0.00 &quot;€&quot;\"/>"
                           "<numFmt numFmtId=\"165\" formatCode=\"d-mmm-yy\"/></numFmts>"
                           "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
                           "<cellXfs count=\"7\"><xf numFmtId=\"0\"/><xf numFmtId=\"164\" applyNumberFormat=\"1\"/>"
                           "<xf numFmtId=\"3\"/><xf numFmtId=\"14\"/><xf numFmtId=\"9\"/><xf numFmtId=\"170\"/>"
                           "<xf numFmtId=\"165\"/></cellXfs>";

// A document type whose entities expand a thousandfold at each level: a
// few kilobytes that would be gigabytes read.
QByteArray laughs()
{
    QByteArray doctype = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"ha\">";
    // Levels b to j each hold 1000 references to the level before, so &j; would stand for "ha"
    // repeated 1000^9 times.
    for (char level = 'b'; level <= 'j'; ++level)
        doctype += "<!ENTITY " + QByteArray(1, level) + " \""
            + QByteArray("&" + QByteArray(1, char(level - 1)) + ";").repeated(1000) + "\">";
    // Only the prolog and DOCTYPE, with no root element: callers put it in front of a part.
    return doctype + "]>";
}

// Entry 0 is the mimetype and entry 1 is content.xml, which is why other helpers edit .at(1) or
// [1].
Entries ods(const QByteArray &tables)
{
    return { { "mimetype", "application/vnd.oasis.opendocument.spreadsheet" },
             { "content.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
                   + tables + "</office:spreadsheet></office:body></office:document-content>" } };
}

} // namespace

class TestZipSheets : public QObject
{
    Q_OBJECT

private slots:
    void readsXlsx_data();
    void readsXlsx();
    void readsOds_data();
    void readsOds();
    void damagedFilesAreReported_data();
    void damagedFilesAreReported();
    void documentTypesAreRefused_data();
    void documentTypesAreRefused();
    void limitsHold_data();
    void limitsHold();
    void inflatedBytesAreCounted();
    void fillerRowsAreTheReadersUsers();
};

void TestZipSheets::readsXlsx_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<Rows>("rows");

    // The second string joins its two runs and leaves out the phonetic <rPh> text. xml:space keeps
    // the double blank. _x000D_ decodes to a carriage return, while _x005F_ decodes to an
    // underscore, so _x005F_x0041_ gives the literal _x0041_, not A.
    const QByteArray shared = "<si><t>Descrizione</t></si>"
                              "<si><r><t>Rari</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">tà  x</t></r>"
                              "<rPh><t>ふりがな</t></rPh></si>"
                              "<si><t>a_x000D_b _x005F_x0041_</t></si>";
    // The inline string's entities are decoded, a boolean 1 reads VERO, and a formula cell of type
    // str gives its cached value, not the formula.
    QTest::newRow("cell kinds") << xlsx(
        { "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
          "<c r=\"C1\" t=\"s\"><v>2</v></c></row>"
          "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>&lt;rara&gt; &amp;</t></is></c>"
          "<c r=\"B2\"><v>1950</v></c><c r=\"C2\" t=\"b\"><v>1</v></c>"
          "<c r=\"D2\" t=\"str\"><f>A1</f><v>Descrizione</v></c></row>" },
        shared) << QStringList { "Foglio1" }
                                << 0
                                << Rows { { "Descrizione", "Rarità  x", "a\rb _x0041_" },
                                          { "<rara> &", "1950", "VERO", "Descrizione" } };
    // Missing rows come back as empty rows and missing cells as empty strings. AA is column 27, so
    // 25 empty cells lie between A and AA.
    QTest::newRow("gaps between rows and cells")
        << xlsx({ "<row r=\"2\"><c r=\"C2\"><v>3</v></c></row><row r=\"4\"><c r=\"A4\"><v>1</v></c>"
                  "<c r=\"AA4\" t=\"inlineStr\"><is><t>z</t></is></c></row>" },
                {})
        << QStringList { "Foglio1" } << 0
        << Rows { {}, { "", "", "3" }, {}, QStringList { "1" } + QStringList(25) + QStringList { "z" } };
    // A row or cell without its r attribute takes the next position after the previous one.
    QTest::newRow("cells and rows without numbers")
        << xlsx({ "<row><c><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>" }, {})
        << QStringList { "Foglio1" } << 0 << Rows { { "1", "2" }, { "3" } };
    QTest::newRow("the second sheet, named by an absolute target")
        << xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>", "<row r=\"1\"><c r=\"B1\"><v>2</v></c></row>" }, {},
                "/xl/worksheets/altro.xml")
        << QStringList { "Foglio1", "Foglio2" } << 1 << Rows { { "", "2" } };
    // s indexes cellXfs. 1 takes custom format 164 (euro), 2 takes id 3, 3 takes the date id 14, 4
    // takes percent 9, and 6 takes custom format 165. 5 names format 170, which is not defined,
    // and 99 lies past the list, so both give General. An empty styled cell is empty, and a shared
    // string ignores its date style. Booleans, errors and a str cell show their own text whatever
    // the style, so 1234 gets no thousands separator.
    QTest::newRow("numbers as their styles show them")
        << xlsx({ "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>12.5</v></c><c r=\"B1\" s=\"2\"><v>10000000</v></c>"
                  "<c r=\"C1\" s=\"3\" t=\"n\"><v>18264</v></c><c r=\"D1\" s=\"4\"><v>0.05</v></c>"
                  "<c r=\"E1\"><v>0.30000000000000004</v></c><c r=\"F1\" s=\"5\"><v>-1234.5</v></c>"
                  "<c r=\"G1\" s=\"6\"><v>18264</v></c><c r=\"H1\" s=\"99\"><v>2.5</v></c>"
                  "<c r=\"I1\" s=\"3\"/><c r=\"J1\" s=\"3\" t=\"s\"><v>0</v></c></row>"
                  "<row r=\"2\"><c r=\"A2\" t=\"b\"><v>0</v></c><c r=\"B2\" t=\"b\" s=\"2\"><v>1</v></c>"
                  "<c r=\"C2\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D2\" t=\"str\" s=\"2\"><v>1234</v></c></row>" },
                shared, {}, kStyles)
        << QStringList { "Foglio1" } << 0
        << Rows { { "12,50 €", "10.000.000", "01/01/1950", "5%", "0,3", "-1234,5", "1-gen-50", "2,5", "",
                    "Descrizione" },
                  { "FALSO", "VERO", "#DIV/0!", "1234" } };
    // Under 1904, serial 0 is 1 January 1904 and 17000 is 18 July 1950.
    QTest::newRow("dates counted from 1904")
        << from1904(xlsx({ "<row r=\"1\"><c r=\"A1\" s=\"3\"><v>0</v></c><c r=\"B1\" s=\"3\"><v>17000</v></c></row>" },
                         {}, {}, kStyles))
        << QStringList { "Foglio1" } << 0 << Rows { { "01/01/1904", "18/07/1950" } };
    // Index 7 lies past the three shared strings, which leaves the cell empty without stopping the
    // read.
    QTest::newRow("a shared string index past the table is empty")
        << xlsx({ "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c><c r=\"B1\"><v>2</v></c></row>" }, shared)
        << QStringList { "Foglio1" } << 0 << Rows { { "", "2" } };
}

void TestZipSheets::readsXlsx()
{
    QFETCH(Entries, entries);
    QFETCH(QStringList, sheets);
    QFETCH(int, sheet);
    QFETCH(Rows, rows);

    QTemporaryDir dir;
    const QString path = dir.filePath("cartella.xlsx");
    QVERIFY(writeZip(path, entries));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    // The .xlsx suffix must select the XLSX reader.
    QVERIFY(dynamic_cast<XlsxSheetReader *>(reader.get()));
    QVERIFY2(reader->open(path), qPrintable(reader->errorString()));
    QCOMPARE(reader->sheetNames(), sheets);
    QVERIFY(reader->selectSheet(sheet));
    QCOMPARE(readAll(*reader), rows);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
    // Choosing the sheet again starts it from its first row.
    QVERIFY(reader->selectSheet(sheet));
    QCOMPARE(readAll(*reader), rows);
}

void TestZipSheets::readsOds_data()
{
    QTest::addColumn<QByteArray>("tables");
    QTest::addColumn<QStringList>("sheets");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<Rows>("rows");

    // text:s with c=2 adds two blanks to the one written, giving three. A tab and a line break
    // become \t and \n. Paragraphs are joined with \n, span text is kept and annotation text is
    // left out.
    QTest::newRow("blanks, tabs, line breaks and paragraphs")
        << QByteArray("<table:table table:name=\"Schede\"><table:table-row>"
                      "<table:table-cell office:value-type=\"string\"><text:p>a <text:s text:c=\"2\"/>b<text:tab/>c"
                      "<text:line-break/>d</text:p><text:p>e <text:span>f</text:span></text:p></table:table-cell>"
                      "<table:table-cell office:value-type=\"float\" office:value=\"1950\"><text:p>1950</text:p>"
                      "</table:table-cell><table:table-cell><office:annotation><text:p>nota</text:p>"
                      "</office:annotation><text:p>&lt;x&gt; &amp;</text:p></table:table-cell>"
                      "</table:table-row></table:table>")
        << QStringList { "Schede" } << 0 << Rows { { "a   b\tc\nd\ne f", "1950", "<x> &" } };
    // The first row is repeated twice and its repeated cells are expanded, while its 1000 trailing
    // empty cells are dropped. The three empty rows stay as empty rows, a covered cell counts as
    // an empty column, and the closing 1048570 empty rows are dropped.
    QTest::newRow("repeats") << QByteArray(
        "<table:table table:name=\"Schede\">"
        "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell><text:p>x</text:p>"
        "</table:table-cell><table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell table:number-columns-repeated=\"2\"><text:p>y</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"1000\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row>"
        "<table:table-row><table:covered-table-cell/><table:table-cell><text:p>z</text:p>"
        "</table:table-cell></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell "
        "table:number-columns-repeated=\"1024\"/></table:table-row></table:table>")
                             << QStringList { "Schede" } << 0
                             << Rows { { "x", "", "", "y", "y" }, { "x", "", "", "y", "y" }, {}, {}, {}, { "", "z" } };
    QTest::newRow("the second table") << QByteArray(
        "<table:table table:name=\"Uno\"><table:table-row><table:table-cell><text:p>1</text:p>"
        "</table:table-cell></table:table-row></table:table>"
        "<table:table table:name=\"Due\"><table:table-row><table:table-cell><text:p>2</text:p>"
        "</table:table-cell></table:table-row></table:table>")
                                      << QStringList { "Uno", "Due" } << 1 << Rows { { "2" } };
    // The names are found in the bytes of the content, not by parsing it.
    const QByteArray one = "<table:table-row><table:table-cell><text:p>1</text:p></table:table-cell></table:table-row>";
    // Entities and the character reference &#232; are decoded. A '>' inside a single-quoted
    // attribute does not end the tag, a newline may follow the tag name, and quotes inside a name
    // are kept.
    QTest::newRow("names with entities and quotes")
        << QByteArray("<table:table table:style-name='a>b' table:name=\"A &amp; &lt;B&gt; &#232;\">" + one
                      + "</table:table><table:table\n table:name=\"'2'\"/>")
        << QStringList { "A & <B> è", "'2'" } << 0 << Rows { { "1" } };
    // Prefixes are the document's own: declared below the root (the names
    // then come from a pass over the content), for the default namespace,
    // or bound to another namespace inside a cell, where a paragraph is none.
    QTest::newRow("prefixes of the document's own choosing")
        << QByteArray("<t:table xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                      "xmlns:x=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" t:name=\"Schede\"><t:table-row>"
                      "<t:table-cell><x:p>a</x:p></t:table-cell>"
                      "<t:table-cell><x:p xmlns:x=\"urn:altro\">nascosto</x:p></t:table-cell>"
                      "<t:table-cell><p xmlns=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">b</p></t:table-cell>"
                      "<t:table-cell><x:p><span xmlns=\"\">c</span></x:p></t:table-cell>"
                      "</t:table-row></t:table>")
        << QStringList { "Schede" } << 0 << Rows { { "a", "", "b", "c" } };
    // before is the offset where the tables land in content.xml. Padding the first table to 256 KB
    // - 5 - before bytes makes the second <table:table tag start 5 bytes before the block
    // boundary, so the tag is split across two blocks.
    QTest::newRow("a table tag across two blocks of the inflated content") << [&] {
        // The second tag starts a few bytes before the 256 KB block's end.
        const qsizetype before = ods({}).at(1).second.indexOf("</office:spreadsheet>");
        QByteArray first = "<table:table table:name=\"Uno\">" + one + "</table:table>";
        first += QByteArray(256 * 1024 - 5 - before - first.size(), ' ');
        return first + "<table:table table:name=\"Due\">" + one + "</table:table>";
    }() << QStringList { "Uno", "Due" } << 1 << Rows { { "1" } };
}

void TestZipSheets::readsOds()
{
    QFETCH(QByteArray, tables);
    QFETCH(QStringList, sheets);
    QFETCH(int, sheet);
    QFETCH(Rows, rows);

    QTemporaryDir dir;
    const QString path = dir.filePath("foglio.ods");
    QVERIFY(writeZip(path, ods(tables)));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY(dynamic_cast<OdsSheetReader *>(reader.get()));
    QVERIFY2(reader->open(path), qPrintable(reader->errorString()));
    QCOMPARE(reader->sheetNames(), sheets);
    QVERIFY(reader->selectSheet(sheet));
    QCOMPARE(readAll(*reader), rows);
    QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
}

void TestZipSheets::damagedFilesAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<bool>("opens");

    // A true opens means the fault is met only while reading rows. Either way an error must be
    // reported by the end.
    QTest::newRow("xlsx without a workbook") << "a.xlsx" << Entries { { "xl/sharedStrings.xml", "<sst/>" } } << false;
    QTest::newRow("ods without a table") << "a.ods" << ods({}) << false;
    QByteArray manyStyles = "<cellXfs>";
    // The loop runs from 0 to 65536 inclusive, writing 65537 <xf> entries, one more than 65536.
    for (int i = 0; i <= 65536; ++i)
        manyStyles += "<xf numFmtId=\"0\"/>";
    QTest::newRow("xlsx with more cell styles than a spreadsheet holds")
        << "a.xlsx" << xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" }, {}, {}, manyStyles + "</cellXfs>")
        << false;
    QTest::newRow("xlsx cut short")
        << "a.xlsx" << xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2" }, {}) << true;
    // The tables are listed from their tags: the cut is met reading the rows.
    QTest::newRow("ods cut short") << "a.ods"
                                   << Entries { { "content.xml",
                                                  "<office:document-content "
                                                  "xmlns:table=\"urn:oasis:names:tc:opendocument:"
                                                  "xmlns:table:1.0\"><table:table table:name=\"a\">"
                                                  "<table:table-row>" } }
                                   << true;
    // Entities that expand a thousandfold at each level: spreadsheets
    // declare no document type, and one is refused before any expands.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"ha\">";
    for (char level = 'b'; level <= 'j'; ++level)
        laughs += "<!ENTITY " + QByteArray(1, level) + " \""
            + QByteArray("&" + QByteArray(1, char(level - 1)) + ";").repeated(1000) + "\">";
    laughs += "]>";
    QTest::newRow("ods declaring entities that expand a thousandfold")
        << "a.ods"
        << Entries { { "content.xml",
                       laughs
                           + ods("<table:table table:name=\"a\"><table:table-row><table:table-cell><text:p>&j;"
                                 "</text:p></table:table-cell></table:table-row></table:table>")
                                 .at(1)
                                 .second.mid(38) } }
        << false;
    QTest::newRow("xlsx declaring a document type") << "a.xlsx" << [] {
        Entries entries = xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" }, {});
        // entries.first() is the sheet, read only when rows are read, which is why this file still
        // opens.
        entries.first().second.prepend("<!DOCTYPE worksheet>");
        return entries;
    }() << true;
}

void TestZipSheets::damagedFilesAreReported()
{
    QFETCH(QString, name);
    QFETCH(Entries, entries);
    QFETCH(bool, opens);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeZip(path, entries));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    // Opening must succeed or fail as the row says, and either way errorString must not be empty
    // afterwards.
    QCOMPARE(reader->open(path), opens);
    if (opens) {
        readAll(*reader);
    }
    QVERIFY(!reader->errorString().isEmpty());
}

// Every XML part of either format goes through the reader that refuses a
// document type, the parts read to list the sheets included: none expands
// an entity, and the file is refused with the sentence that says why.
void TestZipSheets::documentTypesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries");

    // Has every part declaring can reach: a sheet that uses a shared string, the shared strings
    // and a styles part.
    const Entries plain = xlsx({ "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" }, "<si><t>a</t></si>", {},
                               "<cellXfs><xf numFmtId=\"0\"/></cellXfs>");
    // `entry` with the entities declared before it, one used at `at`.
    const auto declaring = [&plain](const QString &entry, const QByteArray &at, const QByteArray &use) {
        // from1904 adds the workbookPr date1904 attribute that the 1904-check row replaces with
        // &j;.
        Entries entries = from1904(plain);
        for (auto &[name, bytes] : entries) {
            if (name == entry) {
                if (!at.isEmpty())
                    bytes.replace(at, use);
                bytes.prepend(laughs());
            }
        }
        return entries;
    };
    QTest::newRow("xlsx: a sheet name in the workbook")
        << "a.xlsx" << declaring("xl/workbook.xml", "name=\"Foglio1\"", "name=\"&j;\"");
    QTest::newRow("xlsx: the 1904 check in the workbook")
        << "a.xlsx" << declaring("xl/workbook.xml", "date1904=\"1\"", "date1904=\"&j;\"");
    QTest::newRow("xlsx: a target in the relationships")
        << "a.xlsx" << declaring("xl/_rels/workbook.xml.rels", "Target=\"stili.xml\"", "Target=\"&j;\"");
    // No entity is used here, so the refusal must come from the declaration alone.
    QTest::newRow("xlsx: the styles") << "a.xlsx" << declaring("xl/stili.xml", {}, {});
    QTest::newRow("xlsx: the shared strings")
        << "a.xlsx" << declaring("xl/sharedStrings.xml", "<t>a</t>", "<t>&j;</t>");
    QTest::newRow("xlsx: the sheet") << "a.xlsx" << declaring("xl/worksheets/sheet1.xml", {}, {});
    Entries odsRoot = ods("<table:table table:name=\"a\"/>");
    // laughs brings its own XML declaration, so it replaces the existing one rather than going
    // before it.
    odsRoot[1].second.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", laughs());
    odsRoot[1].second.replace("<office:document-content ", "<office:document-content office:version=\"&j;\" ");
    QTest::newRow("ods: an attribute of the root") << "a.ods" << odsRoot;
    Entries odsName = ods("<table:table table:name=\"&j;\"/>");
    odsName[1].second.replace("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", laughs());
    QTest::newRow("ods: a table name") << "a.ods" << odsName;
}

void TestZipSheets::documentTypesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(Entries, entries);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeZip(path, entries));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    // Whether the refusal comes at open or while reading rows, the message must name the DOCTYPE.
    if (reader->open(path))
        readAll(*reader);
    QVERIFY2(reader->errorString().contains(u"DOCTYPE"), qPrintable(reader->errorString()));
}

// What a file claims (repeats, lengths, column letters, sizes) against what
// the readers hold: either the rows read, or the reading stops with the
// sentence naming the limit.
void TestZipSheets::limitsHold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QString>("limit");

    auto table
        = [](const QByteArray &rows) { return ods("<table:table table:name=\"Schede\">" + rows + "</table:table>"); };
    const QByteArray header = "<table:table-row><table:table-cell><text:p>Descrizione</text:p></table:table-cell>"
                              "<table:table-cell><text:p>Mancolista</text:p></table:table-cell></table:table-row>";
    auto repeated = [](int times, const QByteArray &cells) {
        return "<table:table-row table:number-rows-repeated=\"" + QByteArray::number(times) + "\">" + cells
            + "</table:table-row>";
    };
    const QByteArray no = "<table:table-cell/><table:table-cell><text:p>No</text:p></table:table-cell>";
    const QByteArray card = "<table:table-cell><text:p>Gronchi</text:p></table:table-cell>";
    const QString rowsLimit = SheetLimits::tooManyRows();

    // The header plus 1048575 copies fills the 1048576 rows of a sheet. With the import's filler
    // rule set in limitsHold, a row holding only No is dropped and no limit is met.
    QTest::newRow("ods: a lone No repeated to the sheet's end is no card")
        << "a.ods" << table(header + repeated(1048575, no)) << Rows { { "Descrizione", "Mancolista" } } << QString();
    // Cells holding a single blank still count as rows and come back empty, so Gronchi stays
    // fourth.
    QTest::newRow("ods: blanks repeated before a card keep its row number")
        << "a.ods"
        << table(header + repeated(2, "<table:table-cell><text:p> </text:p></table:table-cell>" + no)
                 + "<table:table-row>" + card + "</table:table-row>")
        << Rows { { "Descrizione", "Mancolista" }, {}, {}, { "Gronchi" } } << QString();
    // The same No row written once is kept.
    QTest::newRow("ods: a card once is a card")
        << "a.ods" << table(header + "<table:table-row>" + no + "</table:table-row>")
        << Rows { { "Descrizione", "Mancolista" }, { "", "No" } } << QString();
    // 1 + 1048575 + 1 = 1048577 rows is one past the sheet's end. The rows column is not compared
    // when a limit is expected.
    QTest::newRow("ods: cards repeated past the sheet's end")
        << "a.ods" << table(header + repeated(1048575, card) + repeated(1, card)) << Rows() << rowsLimit;
    QTest::newRow("ods: a thousand rows each repeated a million times")
        << "a.ods" << table(QByteArray(repeated(1048576, card)).repeated(1000)) << Rows() << rowsLimit;
    // 40 × 1024 = 40960 blanks is longer than the 32767 characters a cell may hold (see the xlsx
    // rows below).
    QTest::newRow("ods: millions of blanks in a cell")
        << "a.ods"
        << table("<table:table-row>" + card + "<table:table-cell><text:p>"
                 + QByteArray("<text:s text:c=\"1024\"/>").repeated(40)
                 + "</text:p></table:table-cell></table:table-row>")
        << Rows() << SheetLimits::cellTooLong(1, 1);
    // After 16384 empty columns the card would be column 16385, one past XFD.
    QTest::newRow("ods: a value past column XFD")
        << "a.ods"
        << table("<table:table-row><table:table-cell table:number-columns-repeated=\"16384\"/>" + card
                 + "</table:table-row>")
        << Rows() << SheetLimits::tooManyColumns(1);
    // 1 + 16383 + 16384 columns run past XFD, but they are empty, so the row is just the card.
    QTest::newRow("ods: empty cells to the sheet's end are nothing")
        << "a.ods"
        << table("<table:table-row>" + card
                 + "<table:table-cell table:number-columns-repeated=\"16383\"/><table:table-cell "
                   "table:number-columns-repeated=\"16384\"/></table:table-row>")
        << Rows { { "Gronchi" } } << QString();

    // XFD is the last allowed column: 16383 empty cells come before Note.
    QTest::newRow("xlsx: a header at column XFD")
        << "a.xlsx" << xlsx({ "<row r=\"1\"><c r=\"XFD1\" t=\"inlineStr\"><is><t>Note</t></is></c></row>" }, {})
        << Rows { QStringList(16383) + QStringList { "Note" } } << QString();
    QTest::newRow("xlsx: a value past column XFD")
        << "a.xlsx" << xlsx({ "<row r=\"1\"><c r=\"XFE1\" t=\"inlineStr\"><is><t>Note</t></is></c></row>" }, {})
        << Rows() << SheetLimits::tooManyColumns(1);
    // 16385 cells without r fill the columns by position and reach one past XFD.
    QTest::newRow("xlsx: values past column XFD without letters")
        << "a.xlsx" << xlsx({ "<row r=\"1\">" + QByteArray("<c><v>1</v></c>").repeated(16385) + "</row>" }, {})
        << Rows() << SheetLimits::tooManyColumns(1);
    // An empty cell past XFD is ignored rather than counted as a column.
    QTest::newRow("xlsx: empty cells past column XFD are nothing")
        << "a.xlsx" << xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFZ1\"/></row>" }, {}) << Rows { { "1" } }
        << QString();
    // Row 1048577 is one past the last row.
    QTest::newRow("xlsx: a row past the sheet's end")
        << "a.xlsx" << xlsx({ "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>" }, {}) << Rows() << rowsLimit;
    // 32768 characters is one over the cell limit and 32767 fits exactly. As a shared string read
    // before any cell, it is reported at (0, 0).
    QTest::newRow("xlsx: a shared string longer than a cell")
        << "a.xlsx"
        << xlsx({ "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" },
                "<si><t>" + QByteArray(32768, 'a') + "</t></si>")
        << Rows() << SheetLimits::cellTooLong(0, 0);
    QTest::newRow("xlsx: the longest cell") << "a.xlsx"
                                            << xlsx({ "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>" },
                                                    "<si><t>" + QByteArray(32767, 'a') + "</t></si>")
                                            << Rows { { QString(32767, u'a') } } << QString();
    // The position follows the cell: B2 is reported as (2, 1), just as the ODS rows report the
    // first row's second cell as (1, 1).
    QTest::newRow("xlsx: an inline string longer than a cell")
        << "a.xlsx"
        << xlsx({ "<row r=\"2\"><c r=\"B2\" t=\"inlineStr\"><is><t>" + QByteArray(40000, 'a') + "</t></is></c></row>" },
                {})
        << Rows() << SheetLimits::cellTooLong(2, 1);
    const QString markup = SheetLimits::markupTooLong(XmlTokens::kMaxMarkupBytes);
    // An attribute value of kMaxMarkupBytes makes the tag itself longer than the markup limit.
    QTest::newRow("xlsx: a tag longer than any spreadsheet writes")
        << "a.xlsx"
        << xlsx({ "<row r=\"1\"><c r=\"A1\" x=\"" + QByteArray(XmlTokens::kMaxMarkupBytes, 'a')
                  + "\"><v>1</v></c></row>" },
                {})
        << Rows() << markup;
    QTest::newRow("xlsx: a comment longer than any spreadsheet writes")
        << "a.xlsx"
        << xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" },
                "<!--" + QByteArray(XmlTokens::kMaxMarkupBytes, 'a') + "--><si><t>a</t></si>")
        << Rows() << markup;
    // The same length as cell text is content, not markup, so the cell limit is met instead.
    QTest::newRow("ods: a long text is no long markup")
        << "a.ods"
        << table("<table:table-row><table:table-cell><text:p>" + QByteArray(XmlTokens::kMaxMarkupBytes, 'a')
                 + "</text:p></table:table-cell></table:table-row>")
        << Rows() << SheetLimits::cellTooLong(1, 0);
    // Sheets past the limit are refused while the workbook is read; the
    // last sheet allowed is read.
    const auto xlsxSheets = [](int count) {
        // Adds sheets F2 to Fcount, all pointing to rId1, so the workbook lists count sheets while
        // only sheet1 exists.
        QByteArray list;
        for (int i = 2; i <= count; ++i)
            list += "<sheet name=\"F" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i)
                + "\" r:id=\"rId1\"/>";
        Entries entries = xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" }, {});
        for (auto &[entry, bytes] : entries) {
            if (entry == "xl/workbook.xml")
                bytes.replace("</sheets>", list + "</sheets>");
        }
        return entries;
    };
    const auto odsTables = [&](int count) {
        // Closes the header's table early, adds empty tables T2 to T(count-1), and opens Tcount,
        // which the table wrapper closes. That makes count tables, the first holding the header.
        QByteArray list = "</table:table>";
        for (int i = 2; i < count; ++i)
            list += "<table:table table:name=\"T" + QByteArray::number(i) + "\"/>";
        return table(header + list + "<table:table table:name=\"T" + QByteArray::number(count) + "\">");
    };
    QTest::newRow("xlsx: as many sheets as a workbook may have")
        << "a.xlsx" << xlsxSheets(SheetLimits::kMaxSheets) << Rows { { "1" } } << QString();
    QTest::newRow("xlsx: more sheets than a workbook may have")
        << "a.xlsx" << xlsxSheets(SheetLimits::kMaxSheets + 1) << Rows() << SheetLimits::tooManySheets();
    QTest::newRow("ods: as many sheets as a workbook may have")
        << "a.ods" << odsTables(SheetLimits::kMaxSheets) << Rows { { "Descrizione", "Mancolista" } } << QString();
    QTest::newRow("ods: more sheets than a workbook may have")
        << "a.ods" << odsTables(SheetLimits::kMaxSheets + 1) << Rows() << SheetLimits::tooManySheets();
    // Padding workbook.xml with kMaxWholeEntryBytes blanks puts it over the limit for a part read
    // whole.
    QTest::newRow("xlsx: a workbook of more than 64 MB") << "a.xlsx" << [&] {
        Entries entries = xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" }, {});
        for (auto &[entry, bytes] : entries) {
            if (entry == "xl/workbook.xml")
                bytes.append(QByteArray(SheetLimits::kMaxWholeEntryBytes, ' '));
        }
        return entries;
    }() << Rows() << SheetLimits::entryTooBig(SheetLimits::kMaxWholeEntryBytes);
}

void TestZipSheets::limitsHold()
{
    QFETCH(QString, name);
    QFETCH(Entries, entries);
    QFETCH(Rows, rows);
    QFETCH(QString, limit);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeZip(path, entries));
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    // Set before open, so repeated filler rows are judged as the import judges them.
    reader->setFillerRow(CardImport::holdsNoCard); // as the import reads
    Rows read;
    // Limits met while opening (sheet count, entry size) leave read empty but must still set
    // limitMessage.
    if (reader->open(path))
        read = readAll(*reader);
    QCOMPARE(reader->limitMessage(), limit);
    if (limit.isEmpty()) {
        QVERIFY2(reader->errorString().isEmpty(), qPrintable(reader->errorString()));
        QCOMPARE(read, rows);
    } else {
        QCOMPARE(reader->errorString(), limit);
        // A sheet chosen again starts afresh: the limit it met is forgotten
        // until it is met again.
        if (reader->selectSheet(0)) {
            QVERIFY(reader->limitMessage().isEmpty());
            QVERIFY(reader->errorString().isEmpty());
        }
    }
}

// An archive whose directory claims a small sheet that inflates to more:
// the bytes are counted as they come out, not taken from the claim.
void TestZipSheets::inflatedBytesAreCounted()
{
    // The same oversized workbook as in limitsHold, but its size fields in the zip are then
    // rewritten to claim 4 KB.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.xlsx");
    Entries entries = xlsx({ "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" }, {});
    for (auto &[entry, bytes] : entries) {
        if (entry == "xl/workbook.xml")
            bytes.append(QByteArray(SheetLimits::kMaxWholeEntryBytes, ' '));
    }
    QVERIFY(writeZip(path, entries));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray zip = file.readAll();
    // The uncompressed size in the local header (offset 22) and in the
    // central directory's entry (offset 24) of xl/workbook.xml.
    const QByteArray claimed("\x00\x10\x00\x00", 4); // 4 KB
    // PK\x03\x04 starts a local file header, whose name begins at offset 30. PK\x01\x02 starts a
    // central directory entry, whose name begins at offset 46. Both compare against the 15
    // characters of xl/workbook.xml.
    for (qsizetype at = zip.indexOf("PK\x03\x04"); at >= 0; at = zip.indexOf("PK\x03\x04", at + 4)) {
        if (zip.mid(at + 30, 15) == "xl/workbook.xml")
            zip.replace(at + 22, 4, claimed);
    }
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
        if (zip.mid(at + 46, 15) == "xl/workbook.xml")
            zip.replace(at + 24, 4, claimed);
    }
    QVERIFY(file.seek(0));
    // The replaced fields are the same length, so the archive is rewritten in place at its
    // original size.
    QCOMPARE(file.write(zip), zip.size());
    file.close();

    XlsxSheetReader reader;
    // Open must fail despite the 4 KB claim: the limit comes from counting the inflated bytes.
    QVERIFY(!reader.open(path));
    QCOMPARE(reader.limitMessage(), SheetLimits::entryTooBig(SheetLimits::kMaxWholeEntryBytes));
}

// A reader alone leaves out the repeats of blank rows only; the import
// tells it that a lone want-list value copied down a column is no card.
void TestZipSheets::fillerRowsAreTheReadersUsers()
{
    const QByteArray no = "<table:table-row table:number-rows-repeated=\"1000\"><table:table-cell/>"
                          "<table:table-cell><text:p>No</text:p></table:table-cell></table:table-row>";
    const QByteArray blanks = "<table:table-row table:number-rows-repeated=\"1000\"><table:table-cell>"
                              "<text:p> </text:p></table:table-cell></table:table-row>";
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ods");
    QVERIFY(writeZip(path,
                     ods("<table:table table:name=\"Schede\"><table:table-row><table:table-cell><text:p>Descrizione"
                         "</text:p></table:table-cell><table:table-cell><text:p>Mancolista</text:p></table:table-cell>"
                         "</table:table-row>"
                         + blanks + no + "</table:table>")));

    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    QVERIFY2(reader->open(path), qPrintable(reader->errorString()));
    const Rows rows = readAll(*reader);
    // 1 + 1000 + 1000 = 2001. With no filler rule the reader keeps every repeat, because a single
    // blank and a lone No are not empty rows.
    QCOMPARE(rows.size(), 2001);
    QCOMPARE(rows.last(), QStringList({ "", "No" }));

    QVERIFY(reader->selectSheet(0));
    // The same rows through CardImport, whose filler rule makes both repeated blocks no card, with
    // nothing reported as a problem.
    CardImport import(ColumnMapping::guess({ "Descrizione", "Mancolista" }), false);
    QVERIFY2(import.read(*reader), qPrintable(reader->errorString()));
    QCOMPARE(import.cardCount(), qint64(0));
    QCOMPARE(import.problemCount(), qint64(0));
}

VELBANO_TEST_GUILESS_MAIN(TestZipSheets)
#include "tst_zipsheets.moc"
