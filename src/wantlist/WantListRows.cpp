/*
 * Builds the fair want list straight from the catalog's record bytes. read() takes the cards in
 * chunks of CardScan::ChunkCards and keeps those CardScan::isWanted accepts. It stores each card's
 * five fields, trimmed and still Windows-1252, back to back in one byte array with their lengths,
 * and sorts once at the end. text() and row() decode a cell only when asked.
 */
#include "wantlist/WantListRows.h"

#include "search/CardScan.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/NaturalOrder.h"
#include "storage/RecordBytes.h"
#include "storage/TSchedaFrancobollo.h"

#include <algorithm>

namespace {

using F = TSchedaFrancobollo;

// Same order as the Column enum: entry c is the record field behind column c.
constexpr F::Field kWantedFields[WantListRows::ColumnCount] = {
    F::Catalogo, F::Nazione, F::Anno, F::Quotazione, F::Descrizione,
};

} // namespace

QString WantListRows::header(int column)
{
    static const char *const names[ColumnCount] = {
        "Catalogo", "Stato emittente", "Anno", "Quotazione", "Descrizione",
    };
    // `column` must lie in 0..ColumnCount-1; there is no bounds check.
    return QString::fromLatin1(names[column]);
}

bool WantListRows::read(const QString &path, const Progress &progress)
{
    // Cleared first, so a repeated read does not append and a failed one leaves nothing.
    m_rows.clear();
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return false;
    const qint64 total = file.count();
    std::vector<char> buffer(std::size_t(CardScan::ChunkCards) * F::Size);
    // Cards are numbered from 1. With chunks of N, `first` runs 1, N+1, 2N+1, and the last chunk
    // takes only the `total - first + 1` cards left. An empty catalog skips the loop and returns
    // true with no rows.
    for (qint64 first = 1; first <= total; first += CardScan::ChunkCards) {
        const qint64 n = std::min(CardScan::ChunkCards, total - first + 1);
        // Progress is asked before each chunk with the cards read so far (`first - 1`). A stop or
        // a read error clears the rows gathered.
        if ((progress && !progress(first - 1, total)) || !file.readCards(first, n, buffer.data())) {
            m_rows.clear();
            return false;
        }
        for (qint64 i = 0; i < n; ++i) {
            const char *record = buffer.data() + i * F::Size;
            if (CardScan::isWanted(record))
                append(record);
        }
    }
    file.close();
    sort();
    return true;
}

void WantListRows::append(const char *record)
{
    Row row;
    for (int c = 0; c < ColumnCount; ++c) {
        int length = 0;
        // `length` goes in as the field's width and comes back as the trimmed length.
        const char *bytes = RecordBytes::trimmed(RecordBytes::field(record, kWantedFields[c], &length), &length);
        row.cells.append(bytes, length);
        // Each row keeps its per-column lengths, from which text() finds each cell's offset.
        row.lengths[std::size_t(c)] = quint8(length);
    }
    m_rows.push_back(std::move(row));
}

void WantListRows::sort()
{
    // Cells are trimmed, so an empty catalogue number is one of no bytes.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Row &a, const Row &b) {
        // An empty number goes after every non-empty one. Two empty ones compare equal, and
        // stable_sort then keeps their file order. For example, "SAS 13", "", "SAS 2" becomes "SAS
        // 2", "SAS 13", "".
        const int aLength = a.lengths[Catalogo], bLength = b.lengths[Catalogo];
        if (aLength == 0 || bLength == 0)
            return aLength != 0 && bLength == 0;
        // Catalogo is the first cell, so its bytes start at offset 0.
        return NaturalOrder::compare(a.cells.constData(), aLength, b.cells.constData(), bLength) < 0;
    });
}

QString WantListRows::text(qsizetype index, int column) const
{
    // The cell's offset is the sum of the lengths before it: lengths {6, 6, 4, 5, 6} put column 2
    // at 12.
    const Row &row = m_rows[std::size_t(index)];
    qsizetype offset = 0;
    for (int c = 0; c < column; ++c)
        offset += row.lengths[std::size_t(c)];
    return Cp1252::decode(row.cells.constData() + offset, row.lengths[std::size_t(column)]);
}

QStringList WantListRows::row(qsizetype index) const
{
    QStringList cells;
    cells.reserve(ColumnCount);
    for (int c = 0; c < ColumnCount; ++c)
        cells.append(text(index, c));
    return cells;
}
