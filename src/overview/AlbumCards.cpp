/*
 * Picks and orders the cards of a catalog for album pages. read() walks the catalog file in chunks
 * of CardScan::ChunkCards records and tests each raw record with chosen(). For each chosen record,
 * rowOf() keeps the trimmed bytes of the five printed fields in a compact Row. Only then does
 * finish() sort the rows and decode their texts into AlbumCard values. m_cards is cleared at the
 * start of read() and filled only by finish(), so a failed or stopped read leaves it empty.
 */
#include "overview/AlbumCards.h"

#include "search/CardScan.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/NaturalOrder.h"
#include "storage/RecordBytes.h"
#include "storage/TSchedaFrancobollo.h"

#include <algorithm>
#include <iterator>

namespace {

using F = TSchedaFrancobollo;

// Listed in the order of the Column enum, because rowOf() takes field kAlbumFields[c] for column
// c.
constexpr F::Field kAlbumFields[] = { F::Nazione, F::Periodo, F::Catalogo, F::Quotazione, F::Anno };
// Where the typed text is looked for.
constexpr F::Field kAlbumSearchedFields[] = { F::Nazione, F::Descrizione, F::Catalogo, F::Serie };

// Natural order, an empty text after every other.
int albumCompareFilledFirst(const char *a, int aLength, const char *b, int bLength)
{
    if (aLength == 0 || bLength == 0)
        return (aLength == 0) - (bLength == 0);
    return NaturalOrder::compare(a, aLength, b, bLength);
}

} // namespace

const char *AlbumCards::Row::cell(int column, int *length) const
{
    qsizetype offset = 0;
    // Cells sit back to back, so a column starts after the lengths of the columns before it:
    // lengths 6 and 5 put column 2 at offset 11.
    for (int c = 0; c < column; ++c)
        offset += lengths[std::size_t(c)];
    *length = lengths[std::size_t(column)];
    return cells.constData() + offset;
}

AlbumCards::Row AlbumCards::rowOf(const char *record, qint64 position)
{
    Row row { position, {}, {} };
    for (int c = 0; c < ColumnCount; ++c) {
        int length = 0;
        const char *bytes = RecordBytes::trimmed(RecordBytes::field(record, kAlbumFields[c], &length), &length);
        row.cells.append(bytes, length);
        row.lengths[std::size_t(c)] = quint8(length);
    }
    return row;
}

bool AlbumCards::chosen(const char *record, Choice choice, const QByteArray &needle)
{
    switch (choice) {
    case Choice::All:
        return true;
    case Choice::WantList:
        return CardScan::isWanted(record);
    case Choice::Containing:
        return std::any_of(std::begin(kAlbumSearchedFields), std::end(kAlbumSearchedFields), [&](F::Field f) {
            int length = 0;
            const char *bytes = RecordBytes::field(record, f, &length);
            return RecordBytes::foldedContains(bytes, length, needle);
        });
    }
    // Reached only with a value outside the enum.
    return false;
}

bool AlbumCards::read(const QString &path, Choice choice, const QString &text, const Progress &progress)
{
    m_cards.clear();
    const QByteArray needle = RecordBytes::foldedNeedle(text);
    CatalogFile file(path);
    if (!file.open(CatalogFile::Mode::Read))
        return false;
    const qint64 total = file.count();
    std::vector<char> buffer(std::size_t(CardScan::ChunkCards) * F::Size);
    std::vector<Row> rows;
    // Card positions start at 1; the last chunk takes only the total - first + 1 cards that
    // remain.
    for (qint64 first = 1; first <= total; first += CardScan::ChunkCards) {
        const qint64 n = std::min(CardScan::ChunkCards, total - first + 1);
        // progress is asked before each chunk, given the number of cards already read, so it can
        // stop the read before any more is done.
        if ((progress && !progress(first - 1, total)) || !file.readCards(first, n, buffer.data()))
            return false;
        for (qint64 i = 0; i < n; ++i) {
            const char *record = buffer.data() + i * F::Size;
            if (chosen(record, choice, needle))
                rows.push_back(rowOf(record, first + i));
        }
    }
    file.close();
    finish(rows);
    return true;
}

void AlbumCards::finish(std::vector<Row> &rows)
{
    const auto compareColumn = [](const Row &a, const Row &b, int column) {
        int aLength = 0, bLength = 0;
        const char *aBytes = a.cell(column, &aLength);
        const char *bBytes = b.cell(column, &bLength);
        return albumCompareFilledFirst(aBytes, aLength, bBytes, bLength);
    };
    // The sort is stable, so cards equal in country, period and catalogue keep their catalog
    // order.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row &a, const Row &b) {
        for (int column : { Nazione, Periodo, Catalogo }) {
            if (const int order = compareColumn(a, b, column))
                return order < 0;
        }
        return false;
    });
    m_cards.reserve(qsizetype(rows.size()));
    const auto text = [](const Row &row, int column) {
        int length = 0;
        const char *bytes = row.cell(column, &length);
        return Cp1252::decode(bytes, length);
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        AlbumCard card;
        card.position = row.position;
        // A group keeps the spelling of its first card, so its pages are
        // told apart by their texts alone.
        const bool sameCountry = i > 0 && compareColumn(rows[i - 1], row, Nazione) == 0;
        // Whether a card is in the same group is judged by natural order, so a card whose country
        // differs only in case or trailing blanks takes the previous card's text.
        card.country = sameCountry ? m_cards.last().country : text(row, Nazione);
        card.period
            = sameCountry && compareColumn(rows[i - 1], row, Periodo) == 0 ? m_cards.last().period : text(row, Periodo);
        card.catalogue = text(row, Catalogo);
        card.value = text(row, Quotazione);
        card.year = text(row, Anno);
        m_cards.append(card);
    }
    rows.clear();
}
