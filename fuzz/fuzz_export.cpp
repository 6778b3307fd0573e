// Any catalog file, length bytes damaged or not, and any text typed into the
// grid: the export file reads back as the grid it came from. Every cell holds
// its field trimmed (or the typed text, trimmed, in Windows-1252) with "&",
// "<" and ">" as entities and control characters as blanks, no CR, LF or NUL
// anywhere, the rows are the grid's rows, the head is the same
// whatever the cards, and a device that refuses midway keeps a beginning of
// that very file.
#include "FuzzSupport.h"

#include "exchange/CatalogGridModel.h"
#include "exchange/ExportSheet.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"
#include "support/FailingDevice.h"

#include <QBuffer>
#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

using F = TSchedaFrancobollo;
constexpr int kCells = CatalogGridModel::ColumnCount - 1; // the position is not exported

QByteArray exported(const CatalogGridModel &grid)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FUZZ_CHECK(ExportSheet::write(buffer, grid));
    return bytes;
}

// The head of every export: that of a grid that never read a card.
const QByteArray &head()
{
    static const QByteArray bytes = [] {
        const QByteArray file = exported(CatalogGridModel());
        const int end = file.indexOf("</tr>");
        FUZZ_CHECK(end > 0);
        return file.left(end + 5);
    }();
    return bytes;
}

// The catalog file the grid reads, rewritten for every input.
const QString &catalogPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.fil"));
    FUZZ_CHECK(dir.isValid());
    return path;
}

QByteArray trimmedBytes(const char *bytes, int length)
{
    while (length > 0 && static_cast<unsigned char>(*bytes) <= 0x20) {
        ++bytes;
        --length;
    }
    while (length > 0 && static_cast<unsigned char>(bytes[length - 1]) <= 0x20)
        --length;
    return QByteArray(bytes, length);
}

// Inside a cell every control byte is written as a blank: C0, DEL and the
// five bytes Windows-1252 leaves undefined (the C1 controls they stand for).
QByteArray blanked(QByteArray bytes)
{
    for (char &c : bytes) {
        const uchar u = uchar(c);
        if (u < 0x20 || u == 0x7F || u == 0x81 || u == 0x8D || u == 0x8F || u == 0x90 || u == 0x9D)
            c = ' ';
    }
    return bytes;
}

// What each exported cell must read back as, row by row: the card's fields.
std::vector<QByteArray> cardCells(const uint8_t *data, size_t cards, int rows)
{
    std::vector<QByteArray> cells(size_t(rows) * kCells);
    for (size_t r = 0; r < cards; ++r) {
        F card;
        std::memcpy(card.data(), data + r * F::Size, F::Size);
        for (int f = 0; f < kCells; ++f) {
            int length = 0;
            const char *bytes = card.fieldBytes(F::Field(f), &length);
            const QByteArray cell = blanked(QByteArray(bytes, length));
            cells[r * kCells + size_t(f)] = trimmedBytes(cell.constData(), int(cell.size()));
        }
    }
    return cells;
}

// The incomplete tail of the file also types into the grid: row, column,
// length, then that many bytes of UTF-8.
void typeCells(CatalogGridModel &grid, QByteArrayView tail, std::vector<QByteArray> &cells)
{
    while (tail.size() >= 3) {
        const int row = uint8_t(tail[0]) % grid.rowCount();
        const int column = uint8_t(tail[1]) % CatalogGridModel::ColumnCount;
        const qsizetype length = std::min<qsizetype>(uint8_t(tail[2]), tail.size() - 3);
        const QString text = QString::fromUtf8(tail.sliced(3, length));
        tail = tail.sliced(3 + length);
        const bool typed = grid.setData(grid.index(row, column), text);
        FUZZ_CHECK(typed == CatalogGridModel::column(column).editable);
        if (typed) {
            const QByteArray cell = blanked(Cp1252::encode(Text::blankControls(text)));
            cells[size_t(row) * kCells + size_t(column - 1)] = trimmedBytes(cell.constData(), int(cell.size()));
        }
    }
}

struct Entity
{
    const char *written;
    char character;
};
constexpr Entity kEntities[] = { { "&amp;", '&' }, { "&lt;", '<' }, { "&gt;", '>' } };

// Reads the export file from the front, piece by piece.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_rest(bytes)
    {
    }
    bool atEnd() const { return m_rest.isEmpty(); }
    void take(QByteArrayView piece)
    {
        FUZZ_CHECK(m_rest.startsWith(piece));
        m_rest = m_rest.sliced(piece.size());
    }
    // A cell's text: everything up to the next tag, entities read back.
    QByteArray cellText()
    {
        const qsizetype end = m_rest.indexOf('<');
        FUZZ_CHECK(end >= 0);
        const QByteArrayView escaped = m_rest.first(end);
        m_rest = m_rest.sliced(end);
        FUZZ_CHECK(!escaped.contains('>'));
        QByteArray text;
        for (qsizetype i = 0; i < escaped.size(); ++i) {
            if (escaped[i] != '&') {
                text += escaped[i];
                continue;
            }
            const QByteArrayView rest = escaped.sliced(i);
            const auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                                             [&](const Entity &e) { return rest.startsWith(e.written); });
            FUZZ_CHECK(entity != std::end(kEntities)); // a bare "&"
            text += entity->character;
            i += qsizetype(std::strlen(entity->written)) - 1;
        }
        return text;
    }

private:
    QByteArrayView m_rest;
};

void checkFile(const QByteArray &file, const std::vector<QByteArray> &cells)
{
    Reader reader(file);
    reader.take(head());
    for (size_t at = 0; at < cells.size(); at += kCells) {
        reader.take("<tr>");
        for (size_t c = at; c < at + kCells; ++c) {
            reader.take("<td style=\"text-align: left;\">");
            FUZZ_CHECK(reader.cellText() == cells[c]);
            reader.take("</td>");
        }
        reader.take("</tr>");
    }
    reader.take("</table></body></html>");
    FUZZ_CHECK(reader.atEnd());
}

// A device that refuses after `limit` bytes keeps exactly the file's first
// bytes, and only a whole file counts as written.
void checkFailingDevice(const CatalogGridModel &grid, const QByteArray &file, qint64 limit)
{
    FailingDevice device(limit);
    const bool written = ExportSheet::write(device, grid);
    FUZZ_CHECK(written == (limit >= file.size()));
    FUZZ_CHECK(device.taken.size() == std::min<qint64>(limit, file.size()));
    FUZZ_CHECK(QByteArrayView(file).startsWith(device.taken));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The header row never changes, and its cells hold no tag and no line break.
    static const bool headChecked = [] {
        FUZZ_CHECK(head().startsWith("<html ") && head().endsWith("</td></tr>"));
        FUZZ_CHECK(!head().contains('\n') && !head().contains('\r'));
        return true;
    }();
    (void)headChecked;

    QFile catalog(catalogPath());
    FUZZ_CHECK(catalog.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(catalog.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    catalog.close();

    CatalogGridModel grid;
    grid.fill(catalogPath());
    const size_t cards = size / F::Size;
    FUZZ_CHECK(grid.rowCount() == (cards > 0 ? int(cards) : CatalogGridModel::DesignRows));

    std::vector<QByteArray> cells = cardCells(data, cards, grid.rowCount());
    const QByteArrayView tail(reinterpret_cast<const char *>(data) + cards * F::Size, qsizetype(size % F::Size));
    typeCells(grid, tail, cells);

    const QByteArray file = exported(grid);
    // One line, whatever the cards and the typing hold.
    FUZZ_CHECK(!file.contains('\r') && !file.contains('\n') && !file.contains('\0'));
    checkFile(file, cells);
    // Somewhere in the file, or past its end, from the input's own bytes.
    const qint64 limit = qint64((size * 2654435761u + (size ? data[size - 1] : 0)) % size_t(file.size() + 64));
    checkFailingDevice(grid, file, limit);
    return 0;
}
