/*
 * Keeps the overview table's cells packed in large blocks. append copies a record's eight trimmed
 * fields into one row, `m_rows` points at each row in the file's order, and an optional
 * permutation `m_order` maps a displayed index to a row. Any append clears that permutation;
 * sortedOrder builds a new one without touching the rows, and sort or setOrder installs it. Rows
 * never move once written, since blocks are held by pointer, so row pointers survive moves and
 * appendAll.
 */
#include "overview/OverviewRows.h"

#include "overview/QuoteValue.h"
#include "storage/Cp1252.h"
#include "storage/NaturalOrder.h"
#include "storage/RecordBytes.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using F = TSchedaFrancobollo;

// Field of each column; column numbers in sorting and the header names follow this order.
constexpr F::Field kFields[OverviewRows::ColumnCount] = {
    F::Catalogo, F::Nazione, F::Anno, F::Periodo, F::Serie, F::Descrizione, F::Quotazione, F::Mancolista,
};

// A row: its position (8 bytes), the length of each trimmed cell, the cells.
constexpr std::size_t kRowHead = sizeof(qint64) + OverviewRows::ColumnCount;
// 1 MiB per block; a row that does not fit in the rest of a block starts a new one.
constexpr std::size_t kBlock = 1 << 20;

// Bytes compared with A-Z folded to a-z; when one text is a prefix of the other the shorter comes
// first, so "abc" sorts before "ABCD".
int foldedCompare(const char *a, int aLength, const char *b, int bLength)
{
    const int n = std::min(aLength, bLength);
    for (int i = 0; i < n; ++i) {
        const unsigned char x = Text::lowerAZByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = Text::lowerAZByte(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

} // namespace

QString OverviewRows::header(int column)
{
    static const char *const names[ColumnCount] = {
        "Catalogo", "Stato emittente", "Anno", "Periodo", "Serie", "Descrizione", "Quotazione", "Mancolista",
    };
    return QString::fromLatin1(names[column]);
}

// Starting full makes the first append take a block.
OverviewRows::OverviewRows()
    : m_used(kBlock)
{
}

OverviewRows::~OverviewRows() = default;
OverviewRows::OverviewRows(OverviewRows &&) noexcept = default;
OverviewRows &OverviewRows::operator=(OverviewRows &&) noexcept = default;

void OverviewRows::append(const char *record, qint64 position)
{
    const char *cells[ColumnCount];
    int lengths[ColumnCount];
    // Example: cells of lengths 5, 6 and 4 with the rest empty need 16 + 15 = 31 bytes: 8 for the
    // position, one length byte per column, then the texts back to back.
    std::size_t size = kRowHead;
    for (int c = 0; c < ColumnCount; ++c) {
        cells[c] = RecordBytes::trimmed(RecordBytes::field(record, kFields[c], &lengths[c]), &lengths[c]);
        size += std::size_t(lengths[c]);
    }
    if (m_used + size > kBlock) {
        m_blocks.emplace_back(new char[kBlock]);
        m_used = 0;
    }
    char *row = m_blocks.back().get() + m_used;
    m_used += size;
    std::memcpy(row, &position, sizeof position);
    char *text = row + kRowHead;
    for (int c = 0; c < ColumnCount; ++c) {
        row[sizeof(qint64) + c] = char(lengths[c]);
        std::memcpy(text, cells[c], std::size_t(lengths[c]));
        text += lengths[c];
    }
    m_rows.push_back(row);
    // The row set changed, so an order built earlier no longer applies.
    m_order.clear();
}

void OverviewRows::appendAll(OverviewRows &&other)
{
    // Rows point into their blocks, which move without moving what they
    // hold; new rows go on in the last block taken over.
    m_rows.insert(m_rows.end(), other.m_rows.begin(), other.m_rows.end());
    if (!other.m_blocks.empty()) {
        for (auto &block : other.m_blocks)
            m_blocks.push_back(std::move(block));
        // New rows go on after the other's last block; room left in this object's old last block
        // is not used again.
        m_used = other.m_used;
    }
    other.m_blocks.clear();
    other.m_rows.clear();
    // The emptied source behaves as new: its next append takes a fresh block.
    other.m_used = kBlock;
    m_order.clear();
}

const char *OverviewRows::row(qsizetype index) const
{
    // With an order set, a displayed index is first mapped through it.
    return m_rows[m_order.empty() ? std::size_t(index) : m_order[std::size_t(index)]];
}

const char *OverviewRows::cell(const char *row, int column, int *length) const
{
    const char *text = row + kRowHead;
    // A cell's start is found by adding up the lengths of the cells before it.
    for (int c = 0; c < column; ++c)
        text += static_cast<unsigned char>(row[sizeof(qint64) + c]);
    *length = static_cast<unsigned char>(row[sizeof(qint64) + column]);
    return text;
}

QString OverviewRows::text(qsizetype index, int column) const
{
    int length = 0;
    const char *bytes = cell(row(index), column, &length);
    return Cp1252::decode(bytes, length);
}

qint64 OverviewRows::position(qsizetype index) const
{
    qint64 position;
    std::memcpy(&position, row(index), sizeof position);
    return position;
}

void OverviewRows::sort(int column, Qt::SortOrder order)
{
    setOrder(sortedOrder(column, order));
}

void OverviewRows::setOrder(std::vector<quint32> order)
{
    m_order = std::move(order);
}

std::vector<quint32> OverviewRows::sortedOrder(int column, Qt::SortOrder order) const
{
    std::vector<quint32> rows(m_rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = quint32(i);
    // Amounts are read once, not at every comparison.
    std::vector<qint64> amounts;
    // Non-euro quotes get the largest value, so ascending puts them after every euro amount and
    // descending first; equal amounts fall back to the text.
    if (column == Quotazione) {
        amounts.resize(m_rows.size());
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            int length = 0;
            const char *bytes = cell(m_rows[i], column, &length);
            const QuoteValue::Reading value = QuoteValue::read(bytes, length);
            amounts[i] = value.kind == QuoteValue::Kind::Euro ? value.cents : std::numeric_limits<qint64>::max();
        }
    }
    // The column's texts side by side, in the file's order: the comparisons
    // then read a few megabytes instead of every row's block.
    std::vector<char> texts;
    std::vector<std::pair<quint32, quint8>> keys(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        int length = 0;
        const char *bytes = cell(m_rows[i], column, &length);
        keys[i] = { quint32(texts.size()), quint8(length) };
        texts.insert(texts.end(), bytes, bytes + length);
    }
    // Catalogo and Anno compare with NaturalOrder, every other column with foldedCompare.
    const bool natural = column == Catalogo || column == Anno;
    const auto compare = [&](quint32 x, quint32 y) {
        if (!amounts.empty() && amounts[x] != amounts[y])
            return amounts[x] < amounts[y] ? -1 : 1;
        const char *a = texts.data() + keys[x].first, *b = texts.data() + keys[y].first;
        const int xLength = keys[x].second, yLength = keys[y].second;
        return natural ? NaturalOrder::compare(a, xLength, b, yLength) : foldedCompare(a, xLength, b, yLength);
    };
    // Stable: equal rows stay in the file's order in either direction.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [&](quint32 x, quint32 y) { return compare(x, y) < 0; });
    else
        std::stable_sort(rows.begin(), rows.end(), [&](quint32 x, quint32 y) { return compare(x, y) > 0; });
    return rows;
}
