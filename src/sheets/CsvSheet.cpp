#include "sheets/CsvSheet.h"

#include "storage/CommitWhole.h"
#include "storage/Cp1252.h"

#include <QFile>

#include <QStringDecoder>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kWriteBlock = 256 * 1024;

// The length of the valid UTF-8 sequence of two to four bytes at `p`, or 0.
int utf8SequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = *p;
    int more;
    char32_t cp;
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
        return 0;
    }
    if (end - p <= more)
        return 0;
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return more + 1;
}

struct Utf8Count
{
    qsizetype sequences = 0; // valid multi-byte sequences
    qsizetype stray = 0; // bytes of 80 and up in none
};

Utf8Count countUtf8(const QByteArray &bytes, qsizetype from)
{
    Utf8Count count;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + from;
    const auto *end = reinterpret_cast<const unsigned char *>(bytes.constData()) + bytes.size();
    while (p < end) {
        // Eight bytes at a time through text without accents.
        if (end - p >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, p, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
        } else if (const int length = utf8SequenceLength(p, end)) {
            ++count.sequences;
            p += length;
        } else {
            ++count.stray;
            ++p;
        }
    }
    return count;
}

// The end of an unquoted cell: the first separator, CR or LF from `i`, or
// `size`. Eight bytes are tested at a time (a byte equal to c makes the
// word x ^ c*0101... hold a zero byte, which the carry trick shows).
qsizetype cellEnd(const char *data, qsizetype i, qsizetype size, char separator)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    const std::uint64_t sep = kOnes * static_cast<unsigned char>(separator);
    const auto hasZero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, data + i, 8);
        if (hasZero(word ^ sep) | hasZero(word ^ (kOnes * '\n')) | hasZero(word ^ (kOnes * '\r')))
            break;
    }
    while (i < size && data[i] != separator && data[i] != '\n' && data[i] != '\r')
        ++i;
    return i;
}

// UTF-16 without a byte-order mark, from its NUL bytes in the first 4 KiB:
// text of Latin letters has a NUL as the high byte of most characters and
// never a NUL low byte. False when the bytes do not look like that.
bool utf16ByNuls(const QByteArray &bytes, CsvSheetReader::Encoding &encoding)
{
    const qsizetype pairs = std::min<qsizetype>(bytes.size(), 4096) / 2;
    qsizetype evenNuls = 0, oddNuls = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNuls += bytes[2 * i] == '\0';
        oddNuls += bytes[2 * i + 1] == '\0';
    }
    if (pairs == 0)
        return false;
    if (evenNuls == 0 && oddNuls * 2 >= pairs)
        encoding = CsvSheetReader::Encoding::Utf16LE;
    else if (oddNuls == 0 && evenNuls * 2 >= pairs)
        encoding = CsvSheetReader::Encoding::Utf16BE;
    else
        return false;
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

// The program's own CSV (UTF-8 with its byte-order mark, every byte in a
// sequence) of a card whose text holds a NUL: read as written, not refused as
// a binary file. A UTF-16 text has its own mark or none, never this one.
bool ownUtf8WithNul(const QByteArray &bytes)
{
    return bytes.startsWith(kBom) && countUtf8(bytes, 3).stray == 0;
}

} // namespace

bool CsvSheetReader::open(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The file is read whole: a text of a full sheet's rows fits well below.
    if (file.size() > SheetLimits::kMaxTextBytes)
        return failLimit(SheetLimits::textTooBig(SheetLimits::kMaxTextBytes));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    return setBytes(bytes);
}

bool CsvSheetReader::setBytes(const QByteArray &bytes)
{
    m_bytes = bytes;
    m_pos = 0;
    m_strayCells.clear();
    const bool utf8Bom = m_bytes.startsWith(kBom);
    bool utf16 = true;
    if (m_bytes.startsWith("\xFF\xFE"))
        m_encoding = Encoding::Utf16LE;
    else if (m_bytes.startsWith("\xFE\xFF"))
        m_encoding = Encoding::Utf16BE;
    else
        utf16 = !utf8Bom && m_bytes.contains('\0') && utf16ByNuls(m_bytes, m_encoding);
    if (utf16) {
        // Decoded whole into UTF-8, so the reading below stays one of bytes;
        // the decoder drops the byte-order mark and turns broken surrogates
        // into U+FFFD.
        QStringDecoder decoder(m_encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const QString text = decoder.decode(m_bytes);
        m_bytes = text.toUtf8();
    } else if (m_bytes.contains('\0') && !ownUtf8WithNul(m_bytes)) {
        m_bytes.clear();
        m_start = 0;
        return failLimit(QStringLiteral("Il file contiene byte nulli: non è un testo CSV né un foglio di calcolo "
                                        "che il programma sa leggere."));
    } else {
        if (utf8Bom)
            m_pos = 3;
        const Utf8Count count = countUtf8(m_bytes, m_pos);
        if (count.stray == 0)
            m_encoding = Encoding::Utf8;
        else if (utf8Bom || count.sequences >= 2 * count.stray)
            m_encoding = Encoding::Utf8WithStrayBytes;
        else
            m_encoding = Encoding::Windows1252;
    }
    m_start = m_pos;
    m_separator = findSeparator(m_bytes, m_pos);
    return true;
}

bool CsvSheetReader::selectSheet(int index)
{
    m_pos = m_start;
    m_given = 0;
    m_done = false;
    m_error.clear();
    m_limit.clear();
    return index == 0;
}

void CsvSheetReader::decode(QString &cell, const char *bytes, qsizetype length, int column)
{
    // The cell's string is the one of the row before when there was one: a
    // row costs no allocation once the strings are long enough.
    if (m_encoding == Encoding::Windows1252) {
        cell.resize(length);
        QChar *dst = cell.data();
        for (qsizetype i = 0; i < length; ++i)
            dst[i] = QChar(Cp1252::toUnicode(static_cast<unsigned char>(bytes[i])));
        return;
    }
    if (m_encoding != Encoding::Utf8WithStrayBytes) {
        // Valid UTF-8 cut at ASCII bytes: every cell is whole sequences.
        // Its ASCII start is widened here, eight bytes at a time; the
        // decoder takes the rest from the first other byte. A byte-order
        // mark opening a cell is dropped, as the one opening the file.
        if (length >= 3 && std::memcmp(bytes, kBom, 3) == 0) {
            bytes += 3;
            length -= 3;
        }
        cell.resize(length);
        QChar *dst = cell.data();
        qsizetype i = 0;
        for (; i + 8 <= length; i += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, bytes + i, 8);
            if (eight & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                dst[i + k] = QChar(char16_t(bytes[i + k]));
        }
        for (; i < length && static_cast<unsigned char>(bytes[i]) < 0x80; ++i)
            dst[i] = QChar(char16_t(bytes[i]));
        if (i < length)
            cell.resize(m_utf8.appendToBuffer(dst + i, QByteArrayView(bytes + i, length - i)) - cell.constData());
        return;
    }
    cell.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = p + length;
    bool stray = false;
    while (p < end) {
        const int sequence = *p < 0x80 ? 1 : utf8SequenceLength(p, end);
        if (sequence > 0) {
            cell.append(QString::fromUtf8(reinterpret_cast<const char *>(p), sequence));
            p += sequence;
        } else {
            cell.append(QChar(Cp1252::toUnicode(*p)));
            stray = true;
            ++p;
        }
    }
    if (stray)
        m_strayCells.append(column);
}

// A row's cells are decoded straight from the file's bytes; only a quoted
// cell is copied first, without its quotes.
bool CsvSheetReader::readRow(QStringList &cells)
{
    m_strayCells.clear();
    const qsizetype size = m_bytes.size();
    if (m_pos >= size || m_done) {
        cells.clear();
        return false;
    }
    if (m_given == SheetCells::kMaxRows) {
        m_done = true;
        cells.clear();
        return failLimit(SheetLimits::tooManyRows());
    }
    ++m_given;
    const char *data = m_bytes.constData();
    const char separator = m_separator;
    qsizetype i = m_pos;
    for (int column = 0;; ++column) {
        if (column == SheetCells::kMaxColumns) {
            m_done = true;
            cells.clear();
            return failLimit(SheetLimits::tooManyColumns(m_given));
        }
        if (column == cells.size())
            cells.emplace_back();
        QString &cell = cells[column];
        if (i < size && data[i] == '"') {
            // Quoted: separators and line breaks inside, "" for a quote;
            // what follows the closing quote up to the separator belongs to
            // the cell as it stands.
            m_quoted.clear();
            ++i;
            for (;;) {
                const char *quote = static_cast<const char *>(std::memchr(data + i, '"', size_t(size - i)));
                const qsizetype to = quote ? quote - data : size;
                m_quoted.append(data + i, to - i);
                i = to;
                if (i + 1 < size && data[i + 1] == '"') {
                    m_quoted.append('"');
                    i += 2;
                    continue;
                }
                i = std::min(i + 1, size);
                break;
            }
            const qsizetype from = i;
            i = cellEnd(data, i, size, separator);
            m_quoted.append(data + from, i - from);
            if (m_quoted.size() > 4 * SheetCells::kMaxCellLength) {
                m_done = true;
                cells.clear();
                return failLimit(SheetLimits::cellTooLong(m_given, column));
            }
            decode(cell, m_quoted.constData(), m_quoted.size(), column);
        } else {
            const qsizetype from = i;
            i = cellEnd(data, i, size, separator);
            if (i - from > 4 * SheetCells::kMaxCellLength) {
                m_done = true;
                cells.clear();
                return failLimit(SheetLimits::cellTooLong(m_given, column));
            }
            decode(cell, data + from, i - from, column);
        }
        if (cell.size() > SheetCells::kMaxCellLength) {
            m_done = true;
            cells.clear();
            return failLimit(SheetLimits::cellTooLong(m_given, column));
        }
        if (i < size && data[i] == separator) {
            ++i;
            continue;
        }
        if (i < size && data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        m_pos = i + 1;
        cells.resize(column + 1);
        return true;
    }
}

bool CsvSheetWriter::open(const QString &path, const QList<Column> &columns)
{
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        return fail(m_file->errorString());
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
    if (!commitWhole(*m_file))
        return fail(m_file->errorString());
    return true;
}
