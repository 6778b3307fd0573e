/*
 * Exports a catalog's cards through a SheetWriter: a header from the export file's texts and
 * widths, then one row per card with each field's text in its own column. write() opens the
 * catalog and the writer, reads cards in chunks straight into records, hands each card on as a row
 * and reports progress after each chunk. finish() runs only after the last card, so any failure or
 * stop leaves the writer unfinished.
 */
#include "exchange/CardRows.h"

#include "exchange/ExportSheet.h"
#include "storage/CatalogFile.h"
#include "storage/TSchedaFrancobollo.h"

#include <algorithm>
#include <vector>

namespace {

using F = TSchedaFrancobollo;

// One buffer of 64 records is reused for every chunk.
constexpr qint64 kCardsPerRead = 64;
static_assert(sizeof(F) == F::Size, "a record is its bytes and nothing else");

} // namespace

namespace CardRows {

QList<SheetWriter::Column> columns()
{
    QList<SheetWriter::Column> out;
    for (int i = 0; i < ColumnCount; ++i)
        out.append({ ExportSheet::columnHeader(i), ExportSheet::columnWidth(i) });
    return out;
}

QStringList row(const TSchedaFrancobollo &card)
{
    QStringList cells;
    cells.reserve(ColumnCount);
    for (int field = 0; field < ColumnCount; ++field)
        cells.append(card.text(F::Field(field)));
    return cells;
}

bool write(const QString &catalogPath, SheetWriter &writer, const QString &path, QString *error,
           const std::function<bool(qint64, qint64)> &progress)
{
    CatalogFile catalog(catalogPath);
    if (!catalog.open(CatalogFile::Mode::Read)) {
        *error = catalog.errorString();
        return false;
    }
    if (!writer.open(path, columns())) {
        *error = writer.errorString();
        return false;
    }
    const qint64 count = catalog.count();
    if (progress && !progress(0, count))
        return false;
    std::vector<F> chunk(static_cast<size_t>(kCardsPerRead));
    // With a count of 0 the loop never runs, and the file gets the header alone.
    for (qint64 position = 1; position <= count; position += kCardsPerRead) {
        // The last chunk may be short: with 100 cards, positions 1 and 65 read 64 and then 36.
        const qint64 n = std::min(kCardsPerRead, count - position + 1);
        if (!catalog.readCards(position, n, chunk.front().data())) {
            *error = catalog.errorString();
            return false;
        }
        for (qint64 i = 0; i < n; ++i) {
            if (!writer.writeRow(row(chunk[size_t(i)]))) {
                *error = writer.errorString();
                return false;
            }
        }
        // Reports the position of the last card written, so done equals count after the final
        // chunk.
        if (progress && !progress(position + n - 1, count))
            return false;
    }
    catalog.close();
    if (!writer.finish()) {
        *error = writer.errorString();
        return false;
    }
    return true;
}

} // namespace CardRows
