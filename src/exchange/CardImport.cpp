/*
 * Turns the rows of a sheet into catalog cards held in memory, then appends them to a catalog
 * file. read() skips to the first header row with text and passes each later row to addRow().
 * addRow() maps columns to fields, checks each trimmed cell (Windows-1252, length, want-list
 * value, stray bytes) and packs the bytes into m_row. keepRow() copies the packed row into
 * fixed-size blocks with one length byte per field, and card() rebuilds a record from them for
 * append(). Problems and notes are counted in full, but only the first kKept of each are kept.
 */
#include "exchange/CardImport.h"

#include "sheets/Sheet.h"
#include "storage/CardAppend.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"
#include "storage/WantListFlag.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

using F = TSchedaFrancobollo;

// What a problem keeps of its cell: enough to find it, never a copy of a
// cell of thousands of characters for every row that holds it.
constexpr qsizetype kProblemText = 100;

QString shortened(QStringView value)
{
    // A cell of 250 characters keeps its first 100 plus an ellipsis; a cell of 100 or fewer is
    // kept whole.
    return value.size() <= kProblemText ? value.toString() : value.left(kProblemText).toString() + u'…';
}

QStringView trimmedView(QStringView text)
{
    // Trims both ends by Text::isTrimmable without copying; a cell of only trimmable characters
    // gives an empty view.
    qsizetype begin = 0, end = text.size();
    while (begin < end && Text::isTrimmable(text[begin]))
        ++begin;
    while (end > begin && Text::isTrimmable(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// The characters of the text Windows-1252 has no byte for, each once, up to
// a hundred of them.
QString unstorable(QStringView text)
{
    QString odd;
    QSet<char32_t> seen;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a unit after it is taken with that unit as one character, and the
        // index then skips the second unit.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView c = text.mid(i, n);
        i += n - 1;
        if (Cp1252::canEncode(c))
            continue;
        const char32_t code = n == 2 ? QChar::surrogateToUcs4(c[0], c[1]) : c[0].unicode();
        if (seen.contains(code))
            continue;
        // Once 100 distinct characters are kept, the next new one ends the list with an ellipsis.
        if (seen.size() == kProblemText)
            return odd + u'…';
        seen.insert(code);
        odd.append(c);
    }
    return odd;
}

} // namespace

CardImport::CardImport(const ColumnMapping &mapping, bool cutLongTexts)
    : m_mapping(mapping)
    , m_cut(cutLongTexts)
{
}

bool CardImport::holdsNoCard(const QStringList &cells)
{
    // A row holds no card when it has no text, or when its only non-empty cell reads as a
    // want-list value. Two values, or any other text, make it a card.
    int values = 0;
    for (const QString &cell : cells) {
        const QString value = Text::trimmed(cell);
        if (value.isEmpty())
            continue;
        if (++values > 1 || !WantListFlag::fromText(value))
            return false;
    }
    return true;
}

qint64 CardImport::readHeader(SheetReader &reader, QStringList &header)
{
    reader.setFillerRow(holdsNoCard);
    // Sheet rows count from 1. The header's row number is returned so data rows carry on from it;
    // 0 means no row had any text.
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
        // Pre-incremented, so each problem carries its sheet row: a header on row 3 makes the
        // first data row 4.
        addRow(++row, cells, reader.cellsWithStrayBytes());
        // Progress is reported at sheet rows 1024, 2048 and so on. A false answer stops the read,
        // and read() returns false.
        if (progress && row % kProgressRows == 0 && !progress(row))
            return false;
    }
    // A read that reaches the end still fails when the reader reports an error.
    return reader.errorString().isEmpty();
}

// A cell's bytes for its field and what is wrong with it, kept for the next
// row's cell in the same column.
void CardImport::check(int field, QStringView value, Checked &checked) const
{
    // The cell text is stored with its result, so checkCell() can reuse it for an equal cell in
    // the next row.
    checked.valid = true;
    checked.text.resize(value.size());
    std::copy(value.begin(), value.end(), checked.text.begin());
    checked.kinds = 0;
    checked.length = 0;
    const auto flag = [&checked](Problem::Kind kind) { checked.kinds |= 1u << kind; };
    if (field == F::Mancolista) {
        const std::optional<bool> wanted = WantListFlag::fromText(value);
        // An unrecognised want-list value is flagged and stored as No.
        if (!wanted)
            flag(Problem::NotYesNo);
        checked.bytes = (wanted.value_or(false) ? WantListFlag::Yes : WantListFlag::No).toByteArray();
        return;
    }
    // Windows-1252 has a byte a character: only what the field can hold is
    // converted when the text is to be cut.
    const int capacity = F::info(F::Field(field)).capacity;
    // When cutting, with a capacity of 40 and a 55-character cell, only 40 characters are encoded,
    // and Cut is flagged with length 55.
    const QStringView kept = m_cut ? value.left(capacity) : value;
    checked.bytes.resize(kept.size());
    bool storable = true;
    qsizetype length = Cp1252::encodeInto(kept, checked.bytes.data(), &storable);
    if (!storable)
        flag(Problem::NotWindows1252);
    // Without cutting, the same 55 characters give TooLong with 55 recorded, and the bytes are cut
    // to 40 anyway.
    if (length > capacity) {
        flag(Problem::TooLong);
        checked.length = length;
        length = capacity;
    } else if (kept.size() < value.size()) {
        flag(Problem::Cut);
        checked.length = value.size();
    }
    checked.bytes.resize(length);
}

// Counts the problem or note; the first ones keep their cell.
void CardImport::found(qint64 sheetRow, int column, Problem::Kind kind, QStringView value, int field, qsizetype length)
{
    const bool note = Problem::isNote(kind);
    QList<Problem> &kept = note ? m_notes : m_problems;
    ++(note ? m_noteCount : m_problemCount);
    // Counting comes before this check, so the totals stay exact after the kept lists are full.
    if (kept.size() == kKept)
        return;
    const int capacity = field == F::Mancolista ? 0 : F::info(F::Field(field)).capacity;
    QString shown;
    // For a character problem the caller sees the unstorable characters, taken only from the part
    // that was converted when cutting.
    if (kind == Problem::NotWindows1252)
        shown = unstorable(m_cut ? value.left(capacity) : value);
    else
        shown = shortened(value);
    kept.append({ sheetRow, column, kind, shown, capacity, length });
}

void CardImport::addRow(qint64 sheetRow, const QStringList &cells, const QList<int> &strayColumns)
{
    // Each row starts with every span empty and the buffer refilled from 0; a field with no column
    // stays at length 0.
    m_spans.fill({});
    m_used = 0;
    bool any = false;
    for (int column = 0; column < cells.size(); ++column) {
        const int field = m_mapping.field(column);
        if (field == ColumnMapping::None)
            continue;
        const QStringView value = trimmedView(cells[column]);
        // An empty cell leaves its field empty and raises no problem.
        if (value.isEmpty())
            continue;
        any = true;
        const Checked &checked = checkCell(sheetRow, column, field, value, strayColumns.contains(column));
        putField(field, checked.bytes);
    }
    // A row whose mapped cells are all empty adds no card.
    if (!any)
        return;
    // A card with no want-list value gets No.
    if (m_spans[F::Mancolista].length == 0)
        putField(F::Mancolista, WantListFlag::No);
    keepRow();
}

// The cell's check (the last one again, for a cell the same as the one above
// it), and its problems and notes counted for this row.
const CardImport::Checked &CardImport::checkCell(qint64 sheetRow, int column, int field, QStringView value, bool stray)
{
    if (stray)
        found(sheetRow, column, Problem::NotUtf8, value, field, 0);
    // The cache is per field, so a column repeating one value over 1000 rows is converted once,
    // while its problems are still counted on every row.
    Checked &checked = m_checked[size_t(field)];
    if (!checked.valid || QStringView(checked.text) != value)
        check(field, value, checked);
    if (checked.kinds != 0) {
        for (Problem::Kind kind : { Problem::NotWindows1252, Problem::TooLong, Problem::NotYesNo, Problem::Cut }) {
            if (checked.kinds & (1u << kind))
                found(sheetRow, column, kind, value, field, checked.length);
        }
    }
    return checked;
}

void CardImport::putField(int field, QByteArrayView bytes)
{
    // m_row only grows and is reused for every later row.
    if (m_used + bytes.size() > qsizetype(m_row.size()))
        m_row.resize(size_t(m_used + bytes.size()));
    if (!bytes.isEmpty())
        std::memcpy(m_row.data() + m_used, bytes.data(), size_t(bytes.size()));
    // Records where the field's bytes lie, so keepRow() can read them in field order whatever the
    // column order.
    m_spans[size_t(field)] = { m_used, bytes.size() };
    m_used += bytes.size();
}

// The row's fields, in the order of fields, become the next card. A card's
// text stays in one block; blocks are never moved, so the texts are written
// once, not copied again as they grow.
void CardImport::keepRow()
{
    // A row that does not fit in the rest of the current block starts a new block; the tail of the
    // old block stays unused.
    if (m_blockUsed + size_t(m_used) > kBlock) {
        m_blocks.emplace_back(new char[kBlock]);
        m_blockUsed = 0;
    }
    char *text = m_blocks.back().get() + m_blockUsed;
    m_cards.push_back(text);
    // One length byte per field is appended for each card, so card N's lengths start at N times
    // the field count.
    m_lengths.resize(m_lengths.size() + m_spans.size());
    unsigned char *length = m_lengths.data() + m_lengths.size() - m_spans.size();
    for (const Span &span : m_spans) {
        std::memcpy(text, m_row.data() + span.from, size_t(span.length));
        text += span.length;
        *length++ = static_cast<unsigned char>(span.length);
    }
    m_blockUsed += size_t(m_used);
}

void CardImport::card(qint64 index, TSchedaFrancobollo &card) const
{
    const char *text = m_cards[size_t(index)];
    const unsigned char *lengths = m_lengths.data() + index * ColumnMapping::FieldCount;
    for (int field = 0; field < ColumnMapping::FieldCount; ++field) {
        const F::FieldInfo &info = F::info(F::Field(field));
        char *dst = card.data() + info.offset;
        // Each field is written at its record offset as a length byte followed by its text; bytes
        // past that text are left as the buffer held them.
        dst[0] = char(lengths[field]);
        std::memcpy(dst + 1, text, lengths[field]);
        text += lengths[field];
    }
}

qint64 CardImport::append(CatalogFile &catalog) const
{
    // For each index, card() fills the record that CardAppend hands over; the result is
    // CardAppend's.
    return CardAppend::appendAll(catalog, cardCount(),
                                 [this](qint64 i, TSchedaFrancobollo &buffer) { card(i, buffer); });
}

QString CardImport::describe(const Problem &problem, const QString &columnHeader)
{
    const QString where
        = QStringLiteral("Riga %1, colonna %2").arg(problem.row).arg(SheetCells::columnName(problem.column));
    // The column's header is added in parentheses only when it is not empty.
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
    case Problem::Cut:
        return column
            + QStringLiteral(": testo di %1 caratteri, tagliato ai primi %2.").arg(problem.length).arg(problem.limit);
    }
    // Any other kind gives the location alone.
    return column;
}
