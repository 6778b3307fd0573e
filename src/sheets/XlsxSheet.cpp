/*
 * Reads XLSX workbooks by streaming XML out of the zip, and writes them through libxlsxwriter.
 * XlsxSheetReader::open first reads the workbook for sheet names, ids and the 1904 flag. It then
 * follows the workbook relationships to the sheet, shared-string and style entries, loads every
 * shared string and cell number format into memory, and selects the first sheet. Afterwards
 * readRow pulls one <row> at a time from that sheet's token stream, filling gaps between numbered
 * rows and between cells with empty ones. XlsxSheetWriter builds the workbook in a temporary
 * folder in constant-memory mode, header row first, and finish copies it whole onto the chosen
 * path.
 */
#include "sheets/XlsxSheet.h"

#include "storage/CommitWhole.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <string>

namespace {

const QString kWorkbook = QStringLiteral("xl/workbook.xml");
const QString kWorkbookRels = QStringLiteral("xl/_rels/workbook.xml.rels");

// "_x000D_" and the like: characters XML cannot carry, as Excel writes them.
QString unescapeX(const QString &text)
{
    // Text with no "_x" is returned as it is, without building a new string.
    if (!text.contains(u"_x"))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // This needs "_", "x", four characters and a closing "_": "_x000D_" becomes the single
        // character U+000D, and the index skips past the closing "_". Four characters that are not
        // hex are copied literally.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(char16_t(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// A text that could read like such an escape is written with its "_"
// escaped, so it comes back as written; a NUL, which would end the text
// libxlsxwriter is given, is written as its escape.
QString escapeX(const QString &text)
{
    // Each "_" followed by "x" and four hex digits, whatever comes next:
    // the escape libxlsxwriter writes for a control character, or the NUL's
    // escape here, begins with the "_" that would close it.
    static const QRegularExpression pattern(QStringLiteral("_(?=x[0-9A-Fa-f]{4})"));
    if (!text.contains(u"_x") && !text.contains(QChar(0)))
        return text;
    QString out = text;
    // A written "_x0041_" becomes "_x005F_x0041_", which unescapeX reads back as "_" followed by
    // the literal "x0041_", restoring the text exactly.
    return out.replace(pattern, QStringLiteral("_x005F_")).replace(QChar(0), QStringLiteral("_x0000_"));
}

// "B12" gives column 1.
int columnOf(QByteArrayView reference)
{
    // Capital letters are read as bijective base 26, stopping at the first other character: "B12"
    // gives 2 and returns 1, and "AA3" gives 27 and returns 26. No leading letters gives -1. The
    // cap stops overflow on a long run of letters while still leaving a result at or past
    // kMaxColumns, which readRowCells reports.
    int column = 0;
    for (char c : reference) {
        if (c < 'A' || c > 'Z')
            break;
        column = column * 26 + (c - 'A' + 1);
        if (column > SheetCells::kMaxColumns)
            break; // past the sheet's last column whatever follows
    }
    return column - 1;
}

QString entryOf(const QString &target)
{
    // A target starting with "/" is taken from the archive root; any other is relative to xl/. So
    // "worksheets/sheet2.xml" gives "xl/worksheets/sheet2.xml", and "../x.xml" cleans to "x.xml".
    if (target.startsWith(u'/'))
        return target.mid(1);
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

} // namespace

bool XlsxSheetReader::open(const QString &path)
{
    if (!m_zip.open(path))
        return fail(m_zip.errorString());
    QByteArray bytes;
    // A missing workbook is a plain failure; when the zip refused it for a limit, failReading
    // reports that limit instead.
    if (!m_zip.read(kWorkbook, bytes))
        return m_zip.limitMessage().isEmpty() ? fail(QStringLiteral("manca %1").arg(kWorkbook)) : failReading();
    QList<QString> ids;
    if (!readWorkbook(bytes, ids))
        return false;
    if (m_names.isEmpty())
        return fail(QStringLiteral("nessun foglio"));

    // These are the default entries, used unless the relationships name others.
    QString sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    QString styles = QStringLiteral("xl/styles.xml");
    QHash<QString, QString> targets;
    // Relationships are optional, so only a limit failure stops the open here.
    if (!m_zip.read(kWorkbookRels, bytes) && !m_zip.limitMessage().isEmpty())
        return failReading();
    if (!bytes.isEmpty()) {
        m_xml.start(bytes);
        for (;;) {
            const auto token = m_xml.next();
            if (token == XmlTokens::EndDocument)
                break;
            if (token == XmlTokens::Invalid)
                return failReading();
            if (token != XmlTokens::StartElement || m_xml.name() != "Relationship")
                continue;
            // Every relationship is kept by its Id. Those whose Type ends in /sharedStrings or
            // /styles also redirect those two entries.
            const QString target = entryOf(QString::fromUtf8(m_xml.attribute("Target")));
            targets.insert(QString::fromUtf8(m_xml.attribute("Id")), target);
            if (m_xml.attribute("Type").endsWith("/sharedStrings"))
                sharedStrings = target;
            if (m_xml.attribute("Type").endsWith("/styles"))
                styles = target;
        }
    }
    // A sheet whose id has no relationship falls back to xl/worksheets/sheetN.xml, numbered by its
    // 1-based position.
    for (qsizetype i = 0; i < ids.size(); ++i)
        m_entries.append(targets.value(ids[i], QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1)));
    // Shared strings and styles are read only when their entry exists. Without them, shared
    // indices give empty text and every number uses a default NumberFormat.
    if (m_zip.contains(sharedStrings) && !readSharedStrings(sharedStrings))
        return false;
    if (m_zip.contains(styles) && !readStyles(styles))
        return false;
    return selectSheet(0);
}

// The sheets' names and relationship ids, and whether the workbook counts
// its days from 1904 (<workbookPr date1904="1"/>).
bool XlsxSheetReader::readWorkbook(QByteArrayView bytes, QList<QString> &ids)
{
    m_xml.start(bytes);
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::EndDocument)
            return true;
        if (token == XmlTokens::Invalid)
            return failReading();
        if (token != XmlTokens::StartElement)
            continue;
        if (m_xml.name() == "workbookPr") {
            const QByteArrayView value = m_xml.attribute("date1904");
            // Only "1" or "true" switch to 1904 dates; any other value of the attribute sets the
            // flag false.
            m_date1904 = value == "1" || value == "true";
        } else if (m_xml.name() == "sheet") {
            // The check comes before the append, so the count never passes kMaxSheets.
            if (m_names.size() == SheetLimits::kMaxSheets)
                return failLimit(SheetLimits::tooManySheets());
            m_names.append(QString::fromUtf8(m_xml.attribute("name")));
            ids.append(QString::fromUtf8(m_xml.attribute("id")));
        }
    }
}

bool XlsxSheetReader::readSharedStrings(const QString &entry)
{
    if (!m_xml.start(m_zip, entry))
        return failReading();
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::EndDocument)
            return true;
        if (token == XmlTokens::Invalid)
            return failReading();
        if (token != XmlTokens::StartElement || m_xml.name() != "si")
            continue;
        // Counting before adding keeps the number of strings at most kMaxSharedStrings.
        if (qint64(m_sharedEnds.size()) == SheetLimits::kMaxSharedStrings)
            return failLimit(SheetLimits::tooManyStrings());
        const QString text = readText("si");
        // A shared string has no cell position, so the message gets row 0 and speaks of the file
        // instead of a cell.
        if (m_cellTooLong)
            return failLimit(SheetLimits::cellTooLong(0, 0));
        // All strings live in one QString, m_sharedText, while m_sharedEnds holds where each one
        // ends: "ab", "", "cde" give "abcde" with ends 2, 2, 5.
        if (m_sharedText.size() + text.size() > SheetLimits::kMaxSharedCharacters)
            return failLimit(SheetLimits::stringsTooLong());
        m_sharedText.append(text);
        m_sharedEnds.push_back(quint32(m_sharedText.size()));
    }
}

QString XlsxSheetReader::sharedString(qsizetype index) const
{
    if (index < 0 || index >= qsizetype(m_sharedEnds.size()))
        return {};
    // String i runs from the previous end (0 for the first) to its own end. In the example above,
    // index 2 runs from 2 to 5 and gives "cde", and index 1 is empty. An index out of range also
    // gives an empty text.
    const qsizetype start = index == 0 ? 0 : m_sharedEnds[size_t(index) - 1];
    return m_sharedText.mid(start, m_sharedEnds[size_t(index)] - start);
}

// The number format of each cell style (<xf> in <cellXfs>), from the
// workbook's own codes (<numFmts>) or the built-in ids. A code longer than
// any spreadsheet writes is General.
bool XlsxSheetReader::readStyles(const QString &entry)
{
    constexpr int kMaxCodes = 4096;
    constexpr int kMaxStyles = 65536;
    if (!m_xml.start(m_zip, entry))
        return failReading();
    QHash<int, QString> codes;
    QHash<int, NumberFormat> made;
    // Only <xf> elements inside <cellXfs> are cell styles, and others such as those in
    // <cellStyleXfs> are skipped. m_formats is therefore indexed by a cell's s attribute.
    bool inCellXfs = false;
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::EndDocument)
            return true;
        if (token == XmlTokens::Invalid)
            return failReading();
        if (token == XmlTokens::EndElement && m_xml.name() == "cellXfs")
            inCellXfs = false;
        if (token != XmlTokens::StartElement)
            continue;
        bool ok = false;
        const int id = m_xml.attribute("numFmtId").toInt(&ok);
        if (m_xml.name() == "cellXfs") {
            inCellXfs = true;
        } else if (m_xml.name() == "numFmt" && ok) {
            if (codes.size() >= kMaxCodes)
                return failLimit(QStringLiteral("Il file ha più di %1 formati numerici.").arg(kMaxCodes));
            const QString code = QString::fromUtf8(m_xml.attribute("formatCode"));
            // A code longer than kMaxCodeLength is stored empty, and so it reads as General.
            codes.insert(id, code.size() <= NumberFormat::kMaxCodeLength ? code : QString());
        } else if (m_xml.name() == "xf" && inCellXfs) {
            if (m_formats.size() >= kMaxStyles)
                return failLimit(QStringLiteral("Il file ha più di %1 stili di cella.").arg(kMaxStyles));
            // An xf without numFmtId uses format 0. Each id's NumberFormat is built once in `made`
            // and then copied to every style that uses it.
            const int key = ok ? id : 0;
            auto format = made.constFind(key);
            if (format == made.cend())
                format = made.insert(key,
                                     codes.contains(key) ? NumberFormat(codes.value(key)) : NumberFormat::builtIn(key));
            m_formats.append(*format);
        }
    }
}

// The texts of every <t> up to the end of `until`, phonetic runs left out;
// sets m_cellTooLong when they go past a cell's length (an "_xHHHH_" escape
// counts as one character only once it is read back, and so does the
// UTF-8 of a character).
QString XlsxSheetReader::readText(QByteArrayView until)
{
    startText();
    // These are counters rather than flags, so nested or repeated <t> and <rPh> keep their
    // balance; text inside a phonetic run is skipped.
    int inT = 0;
    int inPhonetic = 0;
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument)
            break;
        if (token == XmlTokens::StartElement) {
            if (m_xml.name() == "t")
                ++inT;
            else if (m_xml.name() == "rPh")
                ++inPhonetic;
        } else if (token == XmlTokens::EndElement) {
            // The end of `until` is checked first, so it stops the read at any depth.
            if (m_xml.name() == until)
                break;
            if (m_xml.name() == "t")
                --inT;
            else if (m_xml.name() == "rPh")
                --inPhonetic;
        } else if (token == XmlTokens::Characters && inT > 0 && inPhonetic == 0) {
            // Past the length limit, the partial text is dropped and an empty string returned.
            // m_cellTooLong tells that case apart from a genuinely empty text.
            if (!gatherText())
                return {};
        }
    }
    // The collected UTF-8 is decoded once, after all runs are joined. Its escapes are then
    // resolved, and the result passes through withinCell.
    return withinCell(unescapeX(QString::fromUtf8(m_bytes)));
}

// The characters just read added to the text; false, with m_cellTooLong,
// past a cell's length (an "_xHHHH_" escape takes seven bytes for one
// character).
bool XlsxSheetReader::gatherText()
{
    if (!fits(m_xml.text().size(), 7 * SheetCells::kMaxCellLength))
        return false;
    m_bytes.append(m_xml.text());
    return true;
}

bool XlsxSheetReader::selectSheet(int index)
{
    if (index < 0 || index >= m_entries.size())
        return false;
    // The streaming state goes back to the top of the new sheet, and any earlier error is cleared.
    m_row = 0;
    m_nextRow = 0;
    m_ahead.clear();
    m_done = false;
    m_error.clear();
    m_limit.clear();
    if (!m_xml.start(m_zip, m_entries[index]))
        return failReading();
    return true;
}

bool XlsxSheetReader::readRow(QStringList &cells)
{
    cells.clear();
    // m_nextRow is the sheet row of the <row> waiting in m_ahead, 0 when none is waiting; m_row is
    // the last row handed out. With rows r="1" and r="3", the first call reads and gives row 1.
    // The second reads row 3, raises m_row to 2 and gives an empty row, and the third gives row 3.
    if (m_nextRow == 0 && !m_done && !readRowCells())
        return false;
    // Still 0 after reading means the sheet has ended or failed.
    if (m_nextRow == 0)
        return false;
    ++m_row;
    if (m_row < m_nextRow)
        return true; // a row the sheet leaves out
    cells = m_ahead;
    m_nextRow = 0;
    return true;
}

// Reads the next <row> into m_ahead and its number into m_nextRow.
bool XlsxSheetReader::readRowCells()
{
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid) {
            m_done = true;
            return failReading();
        }
        // The end of <sheetData> finishes the sheet, so nothing after it is read.
        if (token == XmlTokens::EndDocument || (token == XmlTokens::EndElement && m_xml.name() == "sheetData")) {
            m_done = true;
            return true;
        }
        if (token == XmlTokens::StartElement && m_xml.name() == "row")
            break;
    }
    bool ok = false;
    const qint64 number = m_xml.attribute("r").toLongLong(&ok);
    // A missing or non-increasing r takes the next row number, so rows never go backwards: r="2"
    // after row 5 becomes 6.
    m_nextRow = ok && number > m_row ? number : m_row + 1;
    // A row past kMaxRows stops the sheet with a limit failure.
    m_done = m_nextRow > SheetCells::kMaxRows;
    if (m_done) {
        m_nextRow = 0;
        return failLimit(SheetLimits::tooManyRows());
    }
    m_ahead.clear();
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument) {
            m_done = true;
            m_nextRow = 0;
            return failReading();
        }
        if (token == XmlTokens::EndElement && m_xml.name() == "row")
            return true;
        if (token != XmlTokens::StartElement || m_xml.name() != "c")
            continue;
        const QByteArrayView reference = m_xml.attribute("r");
        // A cell without r, or one whose column lies before cells already taken, goes in the next
        // free position.
        int column = reference.isEmpty() ? int(m_ahead.size()) : columnOf(reference);
        if (column < int(m_ahead.size()))
            column = int(m_ahead.size());
        // The type is kept past the tokens the value reads (a short text
        // needs no allocation).
        const QByteArrayView t = m_xml.attribute("t");
        const std::string type(t.data(), size_t(t.size()));
        const QString value
            = readCellValue(QByteArrayView(type.data(), qsizetype(type.size())), m_xml.attribute("s").toInt());
        if (value.isEmpty() && !m_cellTooLong)
            continue; // an empty cell is a gap like a missing one
        if (m_cellTooLong || column >= SheetCells::kMaxColumns) {
            const qint64 row = m_nextRow;
            m_done = true;
            m_nextRow = 0;
            return failLimit(m_cellTooLong ? SheetLimits::cellTooLong(row, column) : SheetLimits::tooManyColumns(row));
        }
        // Columns skipped between cells become empty strings, so cells A1 and C1 give "a", "",
        // "c".
        while (m_ahead.size() < column)
            m_ahead.append(QString());
        m_ahead.append(value);
    }
}

QString XlsxSheetReader::readCellValue(QByteArrayView type, int style)
{
    // An inline string's text is read from its <t> runs up to the end of the cell.
    if (type == "inlineStr")
        return readText("c");
    startText();
    bool inV = false;
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument)
            break;
        if (token == XmlTokens::StartElement && m_xml.name() == "v")
            inV = true;
        else if (token == XmlTokens::EndElement && m_xml.name() == "v")
            inV = false;
        else if (token == XmlTokens::EndElement && m_xml.name() == "c")
            break;
        else if (token == XmlTokens::Characters && inV) {
            if (!gatherText())
                return {};
        }
    }
    // For "s" the value is an index into the shared strings; a value that is not a number gives an
    // empty cell.
    if (type == "s") {
        bool ok = false;
        const qsizetype index = m_bytes.toLongLong(&ok);
        return ok ? sharedString(index) : QString();
    }
    QString value = QString::fromUtf8(m_bytes);
    // Only formula strings (str) are unescaped here; a plain value is taken as it stands.
    if (type == "str")
        value = unescapeX(value);
    value = withinCell(std::move(value));
    if (m_cellTooLong)
        return {};
    // Booleans are shown in Italian: "1" gives VERO and "0" gives FALSO, and anything else is
    // shown as written.
    if (type == "b")
        return value == u"1" ? QStringLiteral("VERO") : value == u"0" ? QStringLiteral("FALSO") : value;
    // Numbers, whether typed n or untyped, are shown through their style's number format using the
    // workbook's date base. A style index outside m_formats uses a default NumberFormat. Other
    // types, such as errors, come back as written.
    if (type.isEmpty() || type == "n")
        return style >= 0 && style < m_formats.size() ? m_formats[style].show(value, m_date1904)
                                                      : NumberFormat().show(value, m_date1904);
    return value;
}

XlsxSheetWriter::~XlsxSheetWriter()
{
    // A workbook never finished is closed into the temporary folder, which
    // then goes with it.
    if (m_book)
        workbook_close(m_book);
}

bool XlsxSheetWriter::open(const QString &path, const QList<Column> &columns)
{
    m_path = path;
    // A fresh temporary folder for each open holds the workbook and libxlsxwriter's scratch files
    // until finish copies the result out.
    m_temp = std::make_unique<QTemporaryDir>();
    if (!m_temp->isValid())
        return fail(m_temp->errorString());
    // libxlsxwriter, as MinGW builds it for Windows, opens the workbook and
    // its temporary files through the C library, by names in the system's
    // 8-bit code page (what QFile::encodeName gives there): "C:\\Users\\Nicolò"
    // reaches it as Windows spells it in that code page.
    const QString folder = QDir::toNativeSeparators(m_temp->path());
    const QString workbook = QDir::toNativeSeparators(m_temp->filePath(QStringLiteral("foglio.xlsx")));
    if (QFile::decodeName(QFile::encodeName(folder)) != folder)
        return fail(QStringLiteral("libxlsxwriter: la cartella temporanea %1 ha un nome che il sistema non sa "
                                   "scrivere con la sua codifica a 8 bit")
                        .arg(folder));
    // The folder name is kept in a member because options.tmpdir points into it for the book's
    // whole life.
    m_tempDir = QFile::encodeName(folder);
    const QByteArray file = QFile::encodeName(workbook);
    lxw_workbook_options options = {};
    // Constant-memory mode flushes each row once a later one is started, so rows must be written
    // in increasing order, which write() keeps by counting m_row.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_tempDir.data();
    m_book = workbook_new_opt(file.constData(), &options);
    if (!m_book)
        return fail(QStringLiteral("libxlsxwriter: impossibile creare la cartella di lavoro"));
    m_sheet = workbook_add_worksheet(m_book, "Catalogo Francobolli");
    m_bold = workbook_add_format(m_book);
    format_set_bold(m_bold);
    QStringList header;
    for (int i = 0; i < columns.size(); ++i) {
        // Excel's width unit is a digit of its default font, 7 pixels, plus
        // 5 pixels of margin.
        const double width = std::max(1.0, (columns[i].width - 5) / 7.0);
        worksheet_set_column(m_sheet, lxw_col_t(i), lxw_col_t(i), width, nullptr);
        header.append(columns[i].header);
    }
    // The header is written as the first row, in bold.
    return write(header, m_bold);
}

bool XlsxSheetWriter::writeRow(const QStringList &cells)
{
    return write(cells, nullptr);
}

bool XlsxSheetWriter::write(const QStringList &cells, lxw_format *format)
{
    if (!m_sheet)
        return fail(QStringLiteral("libxlsxwriter: foglio assente"));
    for (int column = 0; column < cells.size(); ++column) {
        const QString &cell = cells[column];
        lxw_error error = LXW_NO_ERROR;
        // Only cells that isPlainNumber accepts become numbers, so "007" or "-0" stay text; empty
        // cells are not written at all.
        if (SheetCells::isPlainNumber(cell))
            error = worksheet_write_number(m_sheet, m_row, lxw_col_t(column), cell.toDouble(), format);
        else if (!cell.isEmpty())
            error
                = worksheet_write_string(m_sheet, m_row, lxw_col_t(column), escapeX(cell).toUtf8().constData(), format);
        // The first failing cell stops the row without advancing m_row.
        if (error != LXW_NO_ERROR)
            return fail(QString::fromLatin1(lxw_strerror(error)));
    }
    ++m_row;
    return true;
}

bool XlsxSheetWriter::finish()
{
    if (!m_book)
        return fail(QStringLiteral("libxlsxwriter: cartella di lavoro assente"));
    // Closing is what writes the .xlsx into the temporary folder. m_book is cleared either way, so
    // the destructor does not close it again.
    const lxw_error error = workbook_close(m_book);
    m_book = nullptr;
    if (error != LXW_NO_ERROR)
        return fail(QString::fromLatin1(lxw_strerror(error)));
    QFile made(m_temp->filePath(QStringLiteral("foglio.xlsx")));
    // The finished file is copied in 1 MiB blocks through QSaveFile, so the chosen path is
    // replaced only once every block has been written and committed.
    QSaveFile target(m_path);
    if (!made.open(QIODevice::ReadOnly))
        return fail(made.errorString());
    if (!target.open(QIODevice::WriteOnly))
        return fail(target.errorString());
    QByteArray block;
    while (!(block = made.read(1 << 20)).isEmpty()) {
        if (target.write(block) != block.size())
            return fail(target.errorString());
    }
    // A read error ends the copy loop just as the end of the file would, so it is checked here
    // before committing.
    if (made.error() != QFileDevice::NoError)
        return fail(made.errorString());
    if (!commitWhole(target))
        return fail(target.errorString());
    return true;
}
