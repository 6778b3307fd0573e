/*
 * Lays out the fair want list as fixed-width text for a report template. line() cuts and pads each
 * of the five cells to its width and joins them with single blanks. captions() passes the column
 * names through the same line(), so headings sit over their fields. fill() sets the title, the
 * same headings for the left and right column, one text line per row into the "txtElenco" object,
 * and then prepares the pages.
 */
#include "wantlist/WantListReport.h"

#include "print/Report.h"
#include "wantlist/WantListRows.h"

namespace {

// Characters of each field, one blank between two: 90 characters fill a
// column of 134 mm in Courier New at 7 points.
constexpr int kFieldChars[WantListRows::ColumnCount] = { 12, 17, 7, 10, 40 };

} // namespace

namespace WantListReport {

QString templatePath()
{
    return QStringLiteral(":/printing/mancolista_fiera.json");
}

QString line(const QStringList &cells)
{
    QString out;
    for (int c = 0; c < WantListRows::ColumnCount; ++c) {
        // A list shorter than the columns gives empty cells, which are padded like any other.
        const QString cell = cells.value(c).left(kFieldChars[c]);
        if (c > 0)
            out += QLatin1Char(' ');
        // Only the value is set right: "12,50" in its 10 characters becomes five blanks then
        // "12,50". A number or state longer than its width is cut, not wrapped.
        out += c == WantListRows::Quotazione ? cell.rightJustified(kFieldChars[c]) : cell.leftJustified(kFieldChars[c]);
    }
    // The description's blanks would only lengthen the line.
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

QString captions()
{
    QStringList names;
    for (int c = 0; c < WantListRows::ColumnCount; ++c)
        names.append(WantListRows::header(c));
    return line(names);
}

void fill(Report &report, const QString &catalogName, const WantListRows &rows, const QDateTime &at)
{
    report.setText(QStringLiteral("txtTitolo"), QStringLiteral("Mancolista del catalogo %1").arg(catalogName));
    report.setText(QStringLiteral("txtColonneSx"), captions());
    report.setText(QStringLiteral("txtColonneDx"), captions());
    // A template without "txtElenco" still gets its title and headings, but no card lines.
    if (ReportObject *text = report.design().object(QStringLiteral("txtElenco"))) {
        text->lines.clear();
        text->lines.reserve(rows.size());
        for (qsizetype row = 0; row < rows.size(); ++row)
            text->lines.append(line(rows.row(row)));
    }
    // Called last, so the pages are laid out with every text set above.
    report.prepare(at);
}

} // namespace WantListReport
