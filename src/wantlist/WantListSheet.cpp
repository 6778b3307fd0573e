/*
 * Writes the fair want list through any SheetWriter. It opens the writer with the five column
 * names and their pixel widths, writes one row per card in the list's order, and finishes. A
 * writer failure copies the writer's errorString into `error`, while a progress stop returns false
 * without finishing.
 */
#include "wantlist/WantListSheet.h"

#include "wantlist/WantListRows.h"

namespace {

// Pixels, as the export file's columns are sized.
constexpr int kColumnPixels[WantListRows::ColumnCount] = { 120, 180, 80, 100, 350 };
// Progress is heard at rows 0, 256, 512 and so on: 600 rows give three calls.
constexpr qsizetype kWantedRowsBetweenReports = 256;

} // namespace

namespace WantListSheet {

QList<SheetWriter::Column> columns()
{
    QList<SheetWriter::Column> out;
    for (int c = 0; c < WantListRows::ColumnCount; ++c)
        out.append({ WantListRows::header(c), kColumnPixels[c] });
    return out;
}

bool write(const WantListRows &rows, SheetWriter &writer, const QString &path, QString *error,
           const std::function<bool(qint64, qint64)> &progress)
{
    // Saves the writer's message and yields false, so each failure is one `return failed()`.
    const auto failed = [&writer, error] {
        *error = writer.errorString();
        return false;
    };
    if (!writer.open(path, columns()))
        return failed();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // A stop returns without finish() and without touching `error`.
        if (progress && i % kWantedRowsBetweenReports == 0 && !progress(i, rows.size()))
            return false;
        if (!writer.writeRow(rows.row(i)))
            return failed();
    }
    // failed() runs only when finish() returns false.
    return writer.finish() || failed();
}

} // namespace WantListSheet
