#include "search/SummaryReport.h"

#include "print/Report.h"
#include "search/ResultLineStore.h"

namespace {

// In the layout unit (1/96 inch): a line of the listing, and the band's space
// below its last line.
constexpr qreal kLineUnits = 12.822;
constexpr qreal kBandBelowUnits = 10;

} // namespace

namespace SummaryReport {

QString templatePath()
{
    return QStringLiteral(":/printing/riepilogo_dati.json");
}

void fill(Report &report, const QString &title, const ResultLineStore &lines, const QDateTime &at)
{
    report.setText(QStringLiteral("txtTitolo"), title);
    ReportObject *text = report.design().object(QStringLiteral("txtRiepilogo"));
    ReportBand *band = report.design().band(QStringLiteral("MasterData"));
    if (!text || !band)
        return;
    text->lines.clear();
    text->lines.reserve(lines.size());
    for (qsizetype row = 0; row < lines.size(); ++row)
        text->lines.append(lines.text(row));
    text->rect.setHeight(ReportTemplate::mmFromUnits(text->lines.size() * kLineUnits));
    band->height = text->rect.height() + ReportTemplate::mmFromUnits(kBandBelowUnits);
    report.prepare(at);
}

} // namespace SummaryReport
