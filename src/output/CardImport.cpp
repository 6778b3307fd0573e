/*
 * Turns the rows of a sheet into packed card records and gathers what is wrong with them. read()
 * finds the header with readHeader() and hands each later row to addRow(), which checks every
 * mapped cell, converts it to Windows-1252 and packs the row's fields, in field order, into large
 * blocks beside a length byte for each field. card() unpacks one record into a TSchedaFrancobollo,
 * and append() passes every record through it into the catalog.
 */
#include "output/CardImport.h"

#include "output/sheets/Sheet.h"
#include "storage/CardAppend.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using F = TSchedaFrancobollo;

// What a problem keeps of its cell: enough to find it, never a copy of a
// cell of thousands of characters for every row that holds it.
constexpr qsizetype kProblemText = 100;

// A cell of 250 characters keeps its first 100 plus an ellipsis, 101 in all; one of 100 or fewer
// is kept whole.
QString shortened(QStringView value)
{
    return value.size() <= kProblemText ? value.toString() : value.left(kProblemText).toString() + u'…';
}

QStringView trimmedView(QStringView text)
{
    // Trims by moving the two ends inward over a view, so no cell is copied just to drop its
    // blanks.
    qsizetype begin = 0, end = text.size();
    while (begin < end && Text::isTrimmable(text[begin]))
        ++begin;
    while (end > begin && Text::isTrimmable(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The characters of the text Windows-1252 has no byte for, each once.
QString unstorable(QStringView text)
{
    QString odd;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is tested as one character, so a letter outside the basic plane is
        // listed whole, not as two halves; a high surrogate at the very end is taken alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = text.mid(i, n);
        if (!Cp1252::canEncode(c) && !odd.contains(c))
            odd.append(c);
        i += n - 1;
    }
    return odd;
}

} // namespace

CardImport::CardImport(const ColumnMapping &mapping, bool cutLongTexts)
    : m_mapping(mapping)
    , m_cut(cutLongTexts)
{
}

std::optional<bool> CardImport::yesNo(QStringView text)
{
    QString k = Text::lowerAZ(Text::trimmed(text));
    // The accent goes in either case, so "Sì" and "SÌ" both become "si"; empty counts as no, and
    // any text in neither list gives no value.
    k.replace(u'ì', u'i').replace(u'Ì', u'i');
    static const QStringList yes { "si", "s", "yes", "y", "x", "1", "vero", "true" };
    static const QStringList no { "no", "n", "0", "falso", "false", "" };
    if (yes.contains(k))
        return true;
    if (no.contains(k))
        return false;
    return std::nullopt;
}

qint64 CardImport::readHeader(SheetReader &reader, QStringList &header)
{
    // Counting starts at 1 and includes blank rows above the header, so later rows keep the
    // numbers the sheet shows.
    for (qint64 row = 1; reader.readRow(header); ++row) {
        if (std::any_of(header.begin(), header.end(),
                        [](const QString &cell) { return !Text::trimmed(cell).isEmpty(); }))
            return row;
    }
    header.clear();
    return 0;
}

bool CardImport::read(SheetReader &reader, const std::function<bool(qint64)> &progress)
{
    constexpr qint64 kProgressRows = 1024;
    QStringList cells;
    qint64 row = readHeader(reader, cells);
    if (row == 0)
        return false;
    while (reader.readRow(cells)) {
        addRow(++row, cells, reader.cellsWithStrayBytes());
        // `row` counts sheet rows, header and leading blanks included, so progress hears every
        // 1024th sheet row; a false answer stops with the cards read so far still held.
        if (progress && row % kProgressRows == 0 && !progress(row))
            return false;
    }
    return reader.errorString().isEmpty();
}

void CardImport::addRow(qint64 sheetRow, const QStringList &cells, const QList<int> &strayColumns)
{
    // Each field's bytes go to the row's buffer as its cell comes, in the
    // sheet's order of columns; the card keeps them in the order of fields.
    struct Span
    {
        qsizetype from = 0;
        qsizetype length = 0;
    };
    std::array<Span, ColumnMapping::FieldCount> fields {};
    // m_row only grows: `used` is the row's length in it.
    qsizetype used = 0;
    // The pointer returned lies inside m_row and holds only until the next call, which may
    // reallocate it.
    const auto room = [this, &used](qsizetype more) {
        if (used + more > qsizetype(m_row.size()))
            m_row.resize(size_t(used + more));
        return m_row.data() + used;
    };
    const auto put = [&fields, &used, &room](int field, const char *bytes, qsizetype length) {
        std::memcpy(room(length), bytes, size_t(length));
        fields[size_t(field)] = { used, length };
        used += length;
    };
    bool any = false;
    for (int column = 0; column < cells.size(); ++column) {
        const int field = m_mapping.field(column);
        if (field == ColumnMapping::None)
            continue;
        const QStringView value = trimmedView(cells[column]);
        if (value.isEmpty())
            continue;
        any = true;
        // A cell with stray bytes is reported, yet still read and stored.
        if (strayColumns.contains(column))
            m_problems.append({ sheetRow, column, Problem::NotUtf8, shortened(value), 0, 0 });
        if (field == F::Mancolista) {
            const std::optional<bool> wanted = yesNo(value);
            // A value yesNo does not know is reported and stored as no.
            if (!wanted)
                m_problems.append({ sheetRow, column, Problem::NotYesNo, shortened(value), 0, 0 });
            if (wanted.value_or(false))
                put(field, "S\xEC", 2);
            else
                put(field, "No", 2);
            continue;
        }
        // Windows-1252 has a byte a character: only what the field can hold
        // is converted when the text is to be cut.
        const int capacity = F::info(F::Field(field)).capacity;
        // Example, capacity 40 and a cell of 55 characters: cutting converts 40 and reports
        // nothing; without cutting all 55 are converted, TooLong records limit 40 and length 55,
        // and only 40 bytes are kept.
        const QStringView kept = m_cut ? value.left(capacity) : value;
        bool storable = true;
        qsizetype length = Cp1252::encodeInto(kept, room(kept.size()), &storable);
        if (!storable)
            m_problems.append({ sheetRow, column, Problem::NotWindows1252, unstorable(kept), 0, 0 });
        if (length > capacity) {
            m_problems.append({ sheetRow, column, Problem::TooLong, shortened(value), capacity, length });
            length = capacity;
        }
        fields[size_t(field)] = { used, length };
        used += length;
    }
    // A row with no text in any mapped column adds neither a card nor a problem.
    if (!any)
        return;
    // A card whose wanted-list column is unmapped or blank still says No.
    if (fields[F::Mancolista].length == 0)
        put(F::Mancolista, "No", 2);
    // A card's text stays in one block; blocks are never moved, so the
    // texts are written once, not copied again as they grow.
    if (m_blockUsed + size_t(used) > kBlock) {
        m_blocks.emplace_back(new char[kBlock]);
        m_blockUsed = 0;
    }
    char *text = m_blocks.back().get() + m_blockUsed;
    m_cards.push_back(text);
    for (const Span &span : fields) {
        std::memcpy(text, m_row.data() + span.from, size_t(span.length));
        text += span.length;
        // Lengths go ColumnMapping::FieldCount to a card in field order, which card() relies on to
        // find each card's fields.
        m_lengths.push_back(static_cast<unsigned char>(span.length));
    }
    m_blockUsed += size_t(used);
}

void CardImport::card(qint64 index, TSchedaFrancobollo &card) const
{
    const char *text = m_cards[size_t(index)];
    const unsigned char *lengths = m_lengths.data() + index * ColumnMapping::FieldCount;
    for (int field = 0; field < ColumnMapping::FieldCount; ++field) {
        const F::FieldInfo &info = F::info(F::Field(field));
        char *dst = card.data() + info.offset;
        // Each field is written at its offset as a length byte followed by its bytes; bytes past
        // that length keep what the buffer already held.
        dst[0] = char(lengths[field]);
        std::memcpy(dst + 1, text, lengths[field]);
        text += lengths[field];
    }
}

qint64 CardImport::append(CatalogFile &catalog) const
{
    return CardAppend::appendAll(catalog, cardCount(),
                                 [this](qint64 i, TSchedaFrancobollo &buffer) { card(i, buffer); });
}

QString CardImport::describe(const Problem &problem, const QString &columnHeader)
{
    // The place names the column through SheetCells::columnName, and the header follows in
    // parentheses only when it is not empty.
    const QString where
        = QStringLiteral("Riga %1, colonna %2").arg(problem.row).arg(SheetCells::columnName(problem.column));
    const QString column = columnHeader.isEmpty() ? where : where + QStringLiteral(" (%1)").arg(columnHeader);
    switch (problem.kind) {
    case Problem::TooLong:
        return column
            + QStringLiteral(": testo di %1 caratteri, il campo ne contiene al massimo %2.")
                  .arg(problem.length)
                  .arg(problem.limit);
    case Problem::NotWindows1252:
        return column + QStringLiteral(": caratteri che l'archivio non può contenere (%1).").arg(problem.value);
    case Problem::NotYesNo:
        return column + QStringLiteral(": \"%1\" non è un valore della mancolista (Sì o No).").arg(problem.value);
    case Problem::NotUtf8:
        return column
            + QStringLiteral(": \"%1\" contiene byte che non sono UTF-8 come il resto del file "
                             "(qui letti come Windows-1252).")
                  .arg(problem.value);
    }
    // A kind outside the switch gives only the place.
    return column;
}
