#include "sheets/OdsSheet.h"

#include <QDir>

#include <algorithm>
#include <string>

#include <zip.h>

namespace {

const QString kContent = QStringLiteral("content.xml");

const QString kOffice = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kStyle = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
const QString kText = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString kTable = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kFo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");

constexpr char kMimetype[] = "application/vnd.oasis.opendocument.spreadsheet";
constexpr char kManifest[]
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\">"
      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
      "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
      "</manifest:manifest>";

// The same namespaces for the reader, which compares UTF-8.
constexpr char kTextUri[] = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr char kTableUri[] = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";

qint64 repeatOf(const XmlTokens &xml, QByteArrayView name, qint64 limit)
{
    bool ok = false;
    const qint64 n = xml.attribute(kTableUri, name).toLongLong(&ok);
    return ok && n > 0 ? std::min(n, limit) : 1;
}

// XML 1.0 cannot carry the control characters but tab, line feed and
// carriage return: they are left out, and the blanks around them stay as
// they were.
QString xmlSafe(const QString &text)
{
    auto unsafe = [](QChar c) { return c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r'; };
    if (std::none_of(text.begin(), text.end(), unsafe))
        return text;
    QString safe = text;
    safe.removeIf(unsafe);
    return safe;
}

// The start tags of the tables found in the content's bytes as they are
// inflated, a block at a time, and each parsed alone with the namespaces of
// the root.
class TableNameScan
{
public:
    TableNameScan(XmlTokens &xml, QStringList &names, const QByteArray &declarations, qsizetype rootDeclarations,
                  const QByteArray &start)
        : m_xml(xml)
        , m_names(names)
        , m_declarations(declarations)
        , m_rootDeclarations(rootDeclarations)
        , m_start(start)
    {
    }

    // The next block of the content; false to stop, where the content
    // cannot be followed this way or holds too many tables.
    bool take(QByteArrayView block)
    {
        m_data.append(block.data(), block.size());
        countDeclarations();
        if (m_declared > m_rootDeclarations)
            return m_followed = false;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = m_data.indexOf(m_start, from);
            if (at < 0) {
                drop(std::max(from, m_data.size() - m_start.size()));
                return true;
            }
            const qsizetype after = at + m_start.size();
            if (after == m_data.size()) {
                drop(at);
                return true;
            }
            const char next = m_data[after];
            if (next != ' ' && next != '\t' && next != '\r' && next != '\n' && next != '>' && next != '/') {
                from = after; // <table:table-row> and the like
                continue;
            }
            const qsizetype end = tagEnd(after);
            if (end == m_data.size()) {
                drop(at);
                m_followed = m_data.size() <= kLongestTag;
                return m_followed;
            }
            m_followed = tableName(QByteArrayView(m_data.constData() + at, end + 1 - at));
            if (!m_followed)
                return false;
            from = end + 1;
        }
    }

    bool followed() const { return m_followed; }
    bool tooManySheets() const { return m_tooManySheets; }

private:
    static constexpr qsizetype kLongestTag = 64 * 1024;

    void drop(qsizetype bytes)
    {
        m_data.remove(0, bytes);
        m_base += bytes;
    }

    // Namespace declarations (an "xmlns" after a blank), the root's with
    // them; a text that holds one only costs the pass over the content.
    void countDeclarations()
    {
        for (qsizetype at = qsizetype(std::max<qint64>(0, m_countedTo - m_base));
             (at = m_data.indexOf("xmlns", at)) >= 0; at += 5) {
            const char before = at > 0 ? m_data[at - 1] : ' ';
            if (before == ' ' || before == '\t' || before == '\r' || before == '\n')
                ++m_declared;
        }
        m_countedTo = m_base + std::max<qsizetype>(1, m_data.size() - 4); // a match may go on in the next block
    }

    // The tag's end: the first '>' outside quotes; the data's size when it
    // is not there yet.
    qsizetype tagEnd(qsizetype after) const
    {
        char quote = 0;
        qsizetype end = after;
        for (; end < m_data.size(); ++end) {
            const char c = m_data[end];
            if (quote != 0)
                quote = c == quote ? char(0) : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '>')
                break;
        }
        return end;
    }

    bool tableName(QByteArrayView tag)
    {
        QByteArray element(tag.data(), tag.size());
        if (!element.endsWith("/>"))
            element.insert(element.size() - 1, '/');
        const QByteArray document = "<r" + m_declarations + '>' + element + "</r>";
        m_xml.start(document);
        if (m_xml.next() != XmlTokens::StartElement || m_xml.next() != XmlTokens::StartElement)
            return false;
        if (m_names.size() == SheetLimits::kMaxSheets) {
            m_tooManySheets = true;
            return false;
        }
        m_names.append(QString::fromUtf8(m_xml.attribute(kTableUri, "name")));
        return true;
    }

    XmlTokens &m_xml;
    QStringList &m_names;
    const QByteArray m_declarations;
    const qsizetype m_rootDeclarations;
    const QByteArray m_start;
    QByteArray m_data; // what is left of the last block, then the new one
    qint64 m_base = 0; // where m_data begins in the content
    qsizetype m_declared = 0;
    qint64 m_countedTo = 0;
    bool m_followed = true;
    bool m_tooManySheets = false;
};

} // namespace

bool OdsSheetReader::open(const QString &path)
{
    if (!m_zip.open(path))
        return fail(m_zip.errorString());
    if (!scanTableNames() && (!m_limit.isEmpty() || !readTableNames()))
        return false;
    if (m_names.isEmpty())
        return fail(QStringLiteral("nessun foglio"));
    return selectSheet(0);
}

// The table names from the bytes of content.xml, without parsing the cells
// between them (most of the file): each start tag of a table is found by
// its text and parsed alone, with the namespaces the document declares on
// its root. False, with nothing listed, where the document is written in a
// way this cannot follow (another encoding than UTF-8, a namespace declared
// below the root, where a prefix may stand for another, a tag longer than
// any a spreadsheet writes, no table found); then readTableNames() parses
// the whole content.
bool OdsSheetReader::scanTableNames()
{
    m_names.clear();
    // The root element: its namespace declarations, and the document's
    // encoding before it, read by the reader of every part.
    if (!m_xml.start(m_zip, kContent))
        return false;
    XmlTokens::Token token;
    while ((token = m_xml.next()) != XmlTokens::StartElement) {
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument)
            return false;
    }
    const QByteArray encoding = m_xml.declaredEncoding();
    if (!encoding.isEmpty() && encoding.compare("UTF-8", Qt::CaseInsensitive) != 0)
        return false;
    QByteArray declarations;
    QByteArray prefix;
    for (const auto &[name, uri] : m_xml.rootNamespaces()) {
        QByteArray value = uri;
        value.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
        declarations += (name.isEmpty() ? " xmlns" : " xmlns:" + name) + "=\"" + value + '"';
        if (uri == kTableUri)
            prefix = name;
    }
    if (prefix.isEmpty())
        return false;
    TableNameScan scan(m_xml, m_names, declarations, m_xml.rootNamespaces().size(), '<' + prefix + ":table");
    const bool whole = m_zip.scan(kContent, [&scan](QByteArrayView block) { return scan.take(block); });
    if (scan.tooManySheets()) {
        m_names.clear();
        return failLimit(SheetLimits::tooManySheets());
    }
    if (whole && scan.followed() && !m_names.isEmpty())
        return true;
    m_names.clear();
    return false;
}

// The table names from a pass over the whole content.
bool OdsSheetReader::readTableNames()
{
    m_names.clear();
    if (!m_zip.limitMessage().isEmpty())
        return failReading();
    if (!m_xml.start(m_zip, kContent))
        return failReading();
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::EndDocument)
            return true;
        if (token == XmlTokens::Invalid)
            return failReading();
        if (token != XmlTokens::StartElement || !m_xml.is(kTableUri, "table"))
            continue;
        if (m_names.size() == SheetLimits::kMaxSheets)
            return failLimit(SheetLimits::tooManySheets());
        m_names.append(QString::fromUtf8(m_xml.attribute(kTableUri, "name")));
    }
}

bool OdsSheetReader::selectSheet(int index)
{
    if (index < 0 || index >= m_names.size())
        return false;
    m_given = m_emptyAhead = m_sameAhead = 0;
    m_ahead.clear();
    m_done = false;
    m_error.clear();
    m_limit.clear();
    if (!m_xml.start(m_zip, kContent))
        return failReading();
    int table = -1;
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::EndDocument || token == XmlTokens::Invalid)
            return failReading();
        if (token == XmlTokens::StartElement && m_xml.is(kTableUri, "table") && ++table == index)
            return true;
    }
}

bool OdsSheetReader::readRow(QStringList &cells)
{
    cells.clear();
    for (;;) {
        if (m_sameAhead > 0) {
            ++m_given;
            // The empty rows before a row with cells come first.
            if (m_emptyAhead > 0) {
                --m_emptyAhead;
                return true;
            }
            --m_sameAhead;
            cells = m_ahead;
            return true;
        }
        if (m_done)
            return false;
        qint64 repeat = 1;
        QStringList row;
        if (!readTableRow(row, &repeat) || m_done)
            return false; // empty rows still waiting end the table
        if (row.isEmpty() || (repeat > 1 && isFillerRow(row))) {
            m_emptyAhead = std::min(SheetCells::kMaxRows, m_emptyAhead + repeat);
            continue;
        }
        if (m_given + m_emptyAhead + repeat > SheetCells::kMaxRows) {
            m_done = true;
            return failLimit(SheetLimits::tooManyRows());
        }
        m_ahead = row;
        m_sameAhead = repeat;
    }
}

// The next row of the table and how often it repeats; at the table's end
// sets m_done.
bool OdsSheetReader::readTableRow(QStringList &cells, qint64 *repeat)
{
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument)
            return failReading();
        if (token == XmlTokens::EndElement && m_xml.is(kTableUri, "table")) {
            m_done = true;
            return true;
        }
        if (token == XmlTokens::StartElement && m_xml.name() == "table-row")
            break;
    }
    *repeat = repeatOf(m_xml, "number-rows-repeated", SheetCells::kMaxRows);
    const qint64 row = std::min(SheetCells::kMaxRows, m_given + m_emptyAhead + 1);
    // Empty cells count only when a cell with text follows them.
    qint64 empty = 0;
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument)
            return failReading();
        if (token == XmlTokens::EndElement && m_xml.name() == "table-row")
            return true;
        if (token != XmlTokens::StartElement || (m_xml.name() != "table-cell" && m_xml.name() != "covered-table-cell"))
            continue;
        const qint64 times = repeatOf(m_xml, "number-columns-repeated", SheetCells::kMaxColumns);
        const qint64 column = cells.size() + empty;
        const QString text = readCellText();
        if (m_cellTooLong) {
            m_done = true;
            return failLimit(SheetLimits::cellTooLong(row, int(std::min(column, SheetCells::kMaxColumns - 1))));
        }
        if (text.isEmpty()) {
            empty = std::min(SheetCells::kMaxColumns, empty + times);
            continue;
        }
        if (column + times > SheetCells::kMaxColumns) {
            m_done = true;
            return failLimit(SheetLimits::tooManyColumns(row));
        }
        if (times > 1)
            cells.reserve(column + times);
        for (; empty > 0; --empty)
            cells.append(QString());
        for (qint64 i = 0; i < times; ++i)
            cells.append(text);
    }
}

// The text of the cell that has just started, up to its end element; sets
// m_cellTooLong when it goes past a cell's length (the UTF-8 read counts
// at most three bytes a character until it is whole).
QString OdsSheetReader::readCellText()
{
    startText();
    int paragraphs = 0;
    int annotation = 0;
    const QByteArrayView cellName = m_xml.name();
    const std::string end(cellName.data(), size_t(cellName.size()));
    // The UTF-8 read counts at most three bytes a character until it is whole.
    const auto fits = [this](qsizetype more) { return ZipXmlSheetReader::fits(more, 3 * SheetCells::kMaxCellLength); };
    for (;;) {
        const auto token = m_xml.next();
        if (token == XmlTokens::Invalid || token == XmlTokens::EndDocument)
            break;
        if (token == XmlTokens::EndElement) {
            const QByteArrayView name = m_xml.name();
            if (name == QByteArrayView(end.data(), qsizetype(end.size())) && m_xml.namespaceUri() == kTableUri)
                break;
            if (name == "annotation")
                --annotation;
            continue;
        }
        if (token == XmlTokens::StartElement) {
            const QByteArrayView name = m_xml.name();
            if (name == "annotation")
                ++annotation;
            if (annotation > 0 || m_xml.namespaceUri() != kTextUri)
                continue;
            if (name == "p" || name == "h") {
                if (paragraphs++ > 0 && fits(1))
                    m_bytes.append('\n');
            } else if (name == "s") {
                bool ok = false;
                const int c = m_xml.attribute(kTextUri, "c").toInt(&ok);
                const int blanks = ok && c > 0 ? std::min(c, 1024) : 1;
                if (fits(blanks))
                    m_bytes.append(blanks, ' ');
            } else if (name == "tab") {
                if (fits(1))
                    m_bytes.append('\t');
            } else if (name == "line-break") {
                if (fits(1))
                    m_bytes.append('\n');
            }
        } else if (token == XmlTokens::Characters && annotation == 0 && paragraphs > 0) {
            if (fits(m_xml.text().size()))
                m_bytes.append(m_xml.text());
        }
        if (m_cellTooLong)
            return {};
    }
    return withinCell(QString::fromUtf8(m_bytes));
}

OdsSheetWriter::~OdsSheetWriter()
{
    if (m_archive)
        zip_discard(m_archive);
}

bool OdsSheetWriter::open(const QString &path, const QList<Column> &columns)
{
    m_path = path;
    m_content = std::make_unique<QTemporaryFile>();
    if (!m_content->open())
        return fail(m_content->errorString());
    m_xml.setDevice(m_content.get());
    m_xml.writeStartDocument();
    m_xml.writeNamespace(kOffice, QStringLiteral("office"));
    m_xml.writeNamespace(kStyle, QStringLiteral("style"));
    m_xml.writeNamespace(kText, QStringLiteral("text"));
    m_xml.writeNamespace(kTable, QStringLiteral("table"));
    m_xml.writeNamespace(kFo, QStringLiteral("fo"));
    m_xml.writeStartElement(kOffice, QStringLiteral("document-content"));
    m_xml.writeAttribute(kOffice, QStringLiteral("version"), QStringLiteral("1.2"));
    m_xml.writeStartElement(kOffice, QStringLiteral("automatic-styles"));
    for (int i = 0; i < columns.size(); ++i) {
        m_xml.writeStartElement(kStyle, QStringLiteral("style"));
        m_xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("co%1").arg(i + 1));
        m_xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-column"));
        m_xml.writeEmptyElement(kStyle, QStringLiteral("table-column-properties"));
        m_xml.writeAttribute(kStyle, QStringLiteral("column-width"),
                             QString::number(columns[i].width / 96.0, 'f', 4) + QStringLiteral("in"));
        m_xml.writeEndElement();
    }
    m_xml.writeStartElement(kStyle, QStringLiteral("style"));
    m_xml.writeAttribute(kStyle, QStringLiteral("name"), QStringLiteral("intestazione"));
    m_xml.writeAttribute(kStyle, QStringLiteral("family"), QStringLiteral("table-cell"));
    m_xml.writeEmptyElement(kStyle, QStringLiteral("text-properties"));
    m_xml.writeAttribute(kFo, QStringLiteral("font-weight"), QStringLiteral("bold"));
    m_xml.writeEndElement();
    m_xml.writeEndElement(); // automatic-styles
    m_xml.writeStartElement(kOffice, QStringLiteral("body"));
    m_xml.writeStartElement(kOffice, QStringLiteral("spreadsheet"));
    m_xml.writeStartElement(kTable, QStringLiteral("table"));
    m_xml.writeAttribute(kTable, QStringLiteral("name"), QStringLiteral("Catalogo Francobolli"));
    for (int i = 0; i < columns.size(); ++i) {
        m_xml.writeEmptyElement(kTable, QStringLiteral("table-column"));
        m_xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("co%1").arg(i + 1));
    }
    m_xml.writeStartElement(kTable, QStringLiteral("table-row"));
    for (const Column &column : columns)
        writeCell(column.header, true);
    m_xml.writeEndElement();
    return !m_xml.hasError() || fail(m_content->errorString());
}

bool OdsSheetWriter::writeRow(const QStringList &cells)
{
    m_xml.writeStartElement(kTable, QStringLiteral("table-row"));
    for (const QString &cell : cells)
        writeCell(cell, false);
    m_xml.writeEndElement();
    return !m_xml.hasError() || fail(m_content->errorString());
}

void OdsSheetWriter::writeCell(const QString &cell, bool header)
{
    m_xml.writeStartElement(kTable, QStringLiteral("table-cell"));
    if (header)
        m_xml.writeAttribute(kTable, QStringLiteral("style-name"), QStringLiteral("intestazione"));
    if (cell.isEmpty()) {
        m_xml.writeEndElement();
        return;
    }
    if (!header && SheetCells::isPlainNumber(cell)) {
        m_xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("float"));
        m_xml.writeAttribute(kOffice, QStringLiteral("value"), cell);
    } else {
        m_xml.writeAttribute(kOffice, QStringLiteral("value-type"), QStringLiteral("string"));
    }
    m_xml.writeStartElement(kText, QStringLiteral("p"));
    writeText(cell);
    m_xml.writeEndElement();
    m_xml.writeEndElement();
}

// A blank after a blank, a blank at either end, a tab and a line feed would
// be lost to a reader's blank folding: each is its own element.
void OdsSheetWriter::writeText(const QString &cell)
{
    const QString text = xmlSafe(cell);
    QString run;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto flush = [&] {
        if (!run.isEmpty())
            m_xml.writeCharacters(run);
        run.clear();
    };
    while (i < n) {
        const QChar c = text[i];
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            flush();
            // CR LF, CR and LF all end a line.
            if (c == u'\t')
                m_xml.writeEmptyElement(kText, QStringLiteral("tab"));
            else if (c == u'\n' || i + 1 == n || text[i + 1] != u'\n')
                m_xml.writeEmptyElement(kText, QStringLiteral("line-break"));
            ++i;
            continue;
        }
        if (c == u' ' && (i == 0 || i == n - 1 || text[i - 1] == u' ' || run.isEmpty())) {
            qsizetype end = i;
            while (end < n && text[end] == u' ')
                ++end;
            flush();
            m_xml.writeEmptyElement(kText, QStringLiteral("s"));
            if (end - i > 1)
                m_xml.writeAttribute(kText, QStringLiteral("c"), QString::number(end - i));
            i = end;
            continue;
        }
        run.append(c);
        ++i;
    }
    flush();
}

bool OdsSheetWriter::finish()
{
    m_xml.writeEndElement(); // table
    m_xml.writeEndElement(); // spreadsheet
    m_xml.writeEndElement(); // body
    m_xml.writeEndElement(); // document-content
    m_xml.writeEndDocument();
    if (m_xml.hasError() || !m_content->flush())
        return fail(m_content->errorString());

    // libzip writes a temporary file beside the target and renames it over
    // the target when everything is written.
    int error = 0;
    m_archive = zip_open(ZipEntries::nativePath(m_path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!m_archive) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(text);
    }
    zip_source_t *mimetype = zip_source_buffer(m_archive, kMimetype, sizeof kMimetype - 1, 0);
    const zip_int64_t first = mimetype ? zip_file_add(m_archive, "mimetype", mimetype, ZIP_FL_ENC_UTF_8) : -1;
    if (first < 0) {
        zip_source_free(mimetype);
        return fail(QString::fromLocal8Bit(zip_strerror(m_archive)));
    }
    zip_set_file_compression(m_archive, zip_uint64_t(first), ZIP_CM_STORE, 0);
    zip_source_t *manifest = zip_source_buffer(m_archive, kManifest, sizeof kManifest - 1, 0);
    if (!manifest || zip_file_add(m_archive, "META-INF/manifest.xml", manifest, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(manifest);
        return fail(QString::fromLocal8Bit(zip_strerror(m_archive)));
    }
    const QByteArray contentPath = ZipEntries::nativePath(m_content->fileName());
    zip_source_t *content = zip_source_file(m_archive, contentPath.constData(), 0, -1);
    const zip_int64_t added = content ? zip_file_add(m_archive, "content.xml", content, ZIP_FL_ENC_UTF_8) : -1;
    if (added < 0) {
        zip_source_free(content);
        return fail(QString::fromLocal8Bit(zip_strerror(m_archive)));
    }
    // The XML of a catalog is mostly the same markup again: the fastest
    // deflate level packs it nearly as well in a fraction of the time.
    zip_set_file_compression(m_archive, zip_uint64_t(added), ZIP_CM_DEFLATE, 1);
    if (zip_close(m_archive) != 0)
        return fail(QString::fromLocal8Bit(zip_strerror(m_archive)));
    m_archive = nullptr;
    return true;
}
