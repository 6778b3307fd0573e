/*
 * Reads and writes separated text sheets. The reader holds the whole file in memory. setBytes
 * decides once where data starts, whether the text is UTF-8 and which separator the first row
 * uses; readRow then walks the bytes one row per call from m_pos, and selectSheet rewinds to the
 * start. The writer gathers rows in m_pending and writes them out through a QSaveFile in blocks of
 * about kWriteBlock bytes. finish writes the rest and commits the file.
 */
#include "output/sheets/CsvSheet.h"

#include "storage/CommitWhole.h"
#include "storage/Cp1252.h"

#include <QFile>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kWriteBlock = 256 * 1024;

// One byte sequence that is not strict UTF-8 makes the whole file Windows-1252, so a single stray
// byte decides the encoding of every row.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more;
        char32_t cp;
        // Lead bytes C0 and C1 fall to the else branch, because they could only start overlong
        // two-byte forms.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte must be followed by `more` continuation bytes; fewer bytes left means a
        // truncated sequence.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

// The separator met most often outside quotes in the first row; a row with
// none of them is one column, read with semicolons.
char findSeparator(const QByteArray &bytes, qsizetype from)
{
    int semicolons = 0, commas = 0, tabs = 0;
    bool quoted = false;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ';')
            ++semicolons;
        else if (c == ',')
            ++commas;
        else if (c == '\t')
            ++tabs;
    }
    // Ties go to the later choice: a tab must beat both other counts, and a comma must beat the
    // semicolons. "a,b;c,d" has two commas to one semicolon, so comma; "a,b;c" gives a semicolon.
    if (tabs > semicolons && tabs > commas)
        return '\t';
    if (commas > semicolons)
        return ',';
    return ';';
}

// In the first row a comma or a tab is quoted too: a reader that finds the
// separator there (this program's among them) must not take one of them for
// it when the row has no semicolon.
bool needsQuotes(const QString &cell, bool firstRow)
{
    for (QChar c : cell) {
        if (c == u';' || c == u'"' || c == u'\n' || c == u'\r' || (firstRow && (c == u',' || c == u'\t')))
            return true;
    }
    return false;
}

} // namespace

bool CsvSheetReader::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QByteArray bytes = file.readAll();
    // A read error after a successful open is caught here, so a partly read file is never parsed.
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    setBytes(bytes);
    return true;
}

void CsvSheetReader::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_pos = 0;
    if (m_bytes.startsWith(kBom)) {
        // Skipping the byte-order mark keeps it out of the first header cell.
        m_pos = 3;
        m_utf8 = true;
    } else {
        m_utf8 = isValidUtf8(m_bytes);
    }
    m_start = m_pos;
    // The separator is found once for the whole file, from the first row after the mark.
    m_separator = findSeparator(m_bytes, m_pos);
}

bool CsvSheetReader::selectSheet(int index)
{
    m_pos = m_start;
    // There is only sheet 0; any index still rewinds to the first row.
    return index == 0;
}

QString CsvSheetReader::decode(const char *bytes, qsizetype length) const
{
    return m_utf8 ? QString::fromUtf8(bytes, length) : Cp1252::decode(bytes, length);
}

bool CsvSheetReader::readRow(QStringList &cells)
{
    cells.clear();
    const qsizetype size = m_bytes.size();
    // False only at the very end: a final line break adds no empty row, while a blank line in the
    // middle gives one empty cell.
    if (m_pos >= size)
        return false;
    const char *data = m_bytes.constData();
    QByteArray cell;
    bool quoted = false;
    bool wasQuoted = false;
    qsizetype i = m_pos;
    for (; i < size; ++i) {
        const char c = data[i];
        if (quoted) {
            if (c != '"') {
                cell.append(c);
            } else if (i + 1 < size && data[i + 1] == '"') {
                cell.append('"');
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == m_separator) {
            cells.append(decode(cell.constData(), cell.size()));
            cell.clear();
            wasQuoted = false;
        } else if (c == '\n' || c == '\r') {
            // CR LF counts as one break; i then points past it and becomes the next row's start.
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            ++i;
            break;
        } else if (c == '"' && cell.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else {
            cell.append(c);
        }
    }
    // The last cell is added even when the bytes end without a line break; an unclosed quote takes
    // the rest of the file into its cell.
    cells.append(decode(cell.constData(), cell.size()));
    m_pos = i;
    return true;
}

bool CsvSheetWriter::open(const QString &path, const QList<Column> &columns)
{
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(m_file->errorString());
    // The byte-order mark goes into m_pending, so it is written together with the header in the
    // first block.
    m_pending = kBom;
    QStringList header;
    for (const Column &column : columns)
        header.append(column.header);
    return writeRow(header);
}

bool CsvSheetWriter::writeRow(const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_pending.append(';');
        const QString &cell = cells[i];
        if (needsQuotes(cell, m_firstRow)) {
            QString quoted = cell;
            quoted.replace(u'"', QStringLiteral("\"\""));
            m_pending.append('"').append(quoted.toUtf8()).append('"');
        } else {
            m_pending.append(cell.toUtf8());
        }
    }
    m_pending.append("\r\n");
    m_firstRow = false;
    // Rows pile up until the buffer reaches kWriteBlock; only then, and in finish, are bytes
    // written to the file.
    return m_pending.size() < kWriteBlock || writePending();
}

bool CsvSheetWriter::writePending()
{
    if (m_file->write(m_pending) != m_pending.size())
        return fail(m_file->errorString());
    m_pending.clear();
    return true;
}

bool CsvSheetWriter::finish()
{
    if (!writePending())
        return false;
    // QSaveFile writes to a temporary file, and only the commit replaces the target, so a failure
    // before this point leaves an existing file as it was.
    if (!commitWhole(*m_file))
        return fail(m_file->errorString());
    return true;
}
