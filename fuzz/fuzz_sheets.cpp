// Any bytes as a spreadsheet file the import is given, and the rows read
// written again by every writer. The first byte says what the rest is:
//   'o'  the content.xml of an ODS archive made around it;
//   'x'  the parts of an XLSX archive made around them, separated by NUL
//        bytes: the sheet's XML, the shared strings, the styles, the
//        workbook and its relationships (a plain workbook of one sheet
//        and its relationships where the bytes end before them);
//   else the whole file, its reader chosen by its content as the import
//        window chooses it (CSV, the program's export file, XLSX, ODS).
// VELBANO_FUZZ_SHEET=ods, xlsx or file fixes which of them, whatever the
// first byte, for a run spent on one format.
// Whatever the bytes, every sheet reads within the sheets' limits (rows,
// columns, a cell's length) and a failure says why; and the first sheet's
// rows, as texts a card can hold, come back from the CSV, ODS and XLSX
// writers as they went in, but for what a format cannot carry.
#include "FuzzSupport.h"

#include "sheets/Sheets.h"
#include "sheets/XlsSheet.h"
#include "storage/Cp1252.h"
#include "storage/ZipEntries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

#include <algorithm>
#include <cstdlib>

namespace {

using Rows = QList<QStringList>;

// Enough rows to reach every reader's paths; a repeated row read to a
// million copies would only make the run slow. The first rows are kept for
// the writers.
constexpr qsizetype kRowsRead = 5000;
constexpr qsizetype kRowsWritten = 100;

const QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    return dir;
}

bool writeFile(const QString &path, const char *data, size_t size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data, qint64(size)) == qint64(size);
}

bool writeZip(const QString &path, const QList<QPair<const char *, QByteArray>> &entries)
{
    QFile::remove(path);
    int error = 0;
    zip_t *archive = zip_open(ZipEntries::nativePath(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    FUZZ_CHECK(archive);
    for (const auto &[name, bytes] : entries) {
        zip_source_t *source = zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        FUZZ_CHECK(source && zip_file_add(archive, name, source, 0) >= 0);
    }
    // The entries' bytes live until the archive is written here.
    return zip_close(archive) == 0;
}

char kindOf(const uint8_t *data, size_t size)
{
    static const QByteArray forced = qgetenv("VELBANO_FUZZ_SHEET");
    if (forced == "ods")
        return 'o';
    if (forced == "xlsx")
        return 'x';
    if (forced == "file" || size == 0)
        return 'f';
    return char(data[0]);
}

QString fileFor(const uint8_t *data, size_t size)
{
    const QString path = folder().filePath(QStringLiteral("foglio"));
    const char *rest = reinterpret_cast<const char *>(data) + 1;
    const QByteArray bytes = size > 0 ? QByteArray(rest, qsizetype(size) - 1) : QByteArray();
    const char kind = kindOf(data, size);
    if (kind == 'o') {
        FUZZ_CHECK(writeZip(
            path, { { "mimetype", "application/vnd.oasis.opendocument.spreadsheet" }, { "content.xml", bytes } }));
    } else if (kind == 'x') {
        const QList<QByteArray> parts = bytes.split('\0');
        const QByteArray workbook = parts.size() > 3
            ? parts[3]
            : "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
              "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<sheets><sheet name=\"Foglio1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
        const QByteArray relationships = parts.size() > 4
            ? parts[4]
            : "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
              "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
              "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
        FUZZ_CHECK(writeZip(path,
                            { { "xl/workbook.xml", workbook },
                              { "xl/_rels/workbook.xml.rels", relationships },
                              { "xl/worksheets/sheet1.xml", parts.value(0) },
                              { "xl/sharedStrings.xml", parts.value(1) },
                              { "xl/styles.xml", parts.value(2) } }));
    } else {
        FUZZ_CHECK(writeFile(path, reinterpret_cast<const char *>(data), size));
    }
    return path;
}

// The rows of the selected sheet, each checked against the sheets' limits.
Rows readSheet(SheetReader &reader, bool *whole)
{
    Rows rows;
    QStringList cells;
    qint64 count = 0;
    bool kept = true;
    while (reader.readRow(cells)) {
        FUZZ_CHECK(++count <= SheetCells::kMaxRows);
        FUZZ_CHECK(cells.size() <= SheetCells::kMaxColumns);
        for (const QString &cell : cells)
            FUZZ_CHECK(cell.size() <= SheetCells::kMaxCellLength);
        if (count == kRowsRead) {
            *whole = false;
            return rows;
        }
        if (rows.size() < kRowsWritten)
            rows.append(cells);
        else
            kept = false;
    }
    *whole = kept && reader.errorString().isEmpty();
    FUZZ_CHECK(reader.limitMessage().isEmpty() || reader.limitMessage() == reader.errorString());
    return rows;
}

// Rows as a writer's file gives them back: trailing empty cells and rows
// are nothing, and ODS drops the control characters XML cannot carry and
// ends every line with a line feed.
Rows comparable(Rows rows, Sheets::Format format)
{
    for (QStringList &cells : rows) {
        for (QString &cell : cells) {
            if (format != Sheets::Format::Ods)
                continue;
            cell.removeIf([](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; });
            cell.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        }
        while (!cells.isEmpty() && cells.last().isEmpty())
            cells.removeLast();
    }
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

void roundTrip(Rows rows)
{
    rows.resize(std::min(rows.size(), kRowsWritten));
    qsizetype columns = 1;
    for (QStringList &cells : rows) {
        // Texts a card can hold: Windows-1252.
        for (QString &cell : cells)
            cell = Cp1252::decode(Cp1252::encode(cell));
        columns = std::max(columns, cells.size());
    }
    if (rows.isEmpty())
        return;
    QList<SheetWriter::Column> header;
    for (qsizetype i = 0; i < columns; ++i)
        header.append({ rows[0].value(i), 60 });
    for (const auto format : { Sheets::Format::Csv, Sheets::Format::Ods, Sheets::Format::Xlsx }) {
        const QString path = folder().filePath(QStringLiteral("copia.") + Sheets::suffix(format));
        std::unique_ptr<SheetWriter> writer = Sheets::writer(format);
        FUZZ_CHECK(writer->open(path, header));
        for (qsizetype i = 1; i < rows.size(); ++i)
            FUZZ_CHECK(writer->writeRow(rows[i]));
        FUZZ_CHECK(writer->finish());

        std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
        FUZZ_CHECK(reader->open(path));
        bool whole = false;
        Rows back = readSheet(*reader, &whole);
        FUZZ_CHECK(whole);
        Rows expected = rows;
        expected[0] = QStringList(header.size());
        for (qsizetype i = 0; i < header.size(); ++i)
            expected[0][i] = header[i].header;
        const Rows got = comparable(back, format);
        const Rows want = comparable(expected, format);
        for (qsizetype r = 0; r < std::max(got.size(), want.size()); ++r) {
            if (got.value(r) == want.value(r))
                continue;
            std::fprintf(stderr, "round trip through %s: row %lld is\n  %s\ninstead of\n  %s\n",
                         qPrintable(Sheets::suffix(format)), static_cast<long long>(r),
                         got.value(r).join(u'|').toUtf8().toPercentEncoding(" |").constData(),
                         want.value(r).join(u'|').toUtf8().toPercentEncoding(" |").constData());
            FUZZ_CHECK(false);
        }
    }
}

} // namespace

// The .xls reader starts this program again as the reader of one file;
// Qt's application object tells it where this program is.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (const int served = XlsSheetReader::serveChild(*argc, *argv); served >= 0)
        std::exit(served);
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fileFor(data, size);
    std::unique_ptr<SheetReader> reader = Sheets::readerFor(path);
    if (!reader->open(path)) {
        FUZZ_CHECK(!reader->errorString().isEmpty());
        return 0;
    }
    const QStringList names = reader->sheetNames();
    FUZZ_CHECK(!names.isEmpty());
    Rows first;
    bool firstWhole = false;
    for (int index = 0; index < std::min<qsizetype>(names.size(), 3); ++index) {
        if (!reader->selectSheet(index)) {
            FUZZ_CHECK(!reader->errorString().isEmpty());
            continue;
        }
        bool whole = false;
        Rows rows = readSheet(*reader, &whole);
        if (index == 0) {
            first = rows;
            firstWhole = whole;
        }
    }
    if (firstWhole)
        roundTrip(first);
    return 0;
}
