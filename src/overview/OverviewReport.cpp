/*
 * Fills the printed overview template: the figures go into its text objects by name, and each
 * breakdown into a picture object as a bar chart painted when the page is drawn; the report is
 * prepared last.
 */
#include "overview/OverviewReport.h"

#include "print/Report.h"

#include <QPainter>

namespace OverviewReport {

QString templatePath()
{
    return QStringLiteral(":/printing/panoramica_collezione.json");
}

void fill(Report &report, const Page &page, const QDateTime &at)
{
    report.setText(QStringLiteral("txtCatalogo"), QStringLiteral("Catalogo: %1").arg(page.catalogName));
    report.setText(QStringLiteral("txtSchede"), page.cards);
    report.setText(QStringLiteral("txtMancolista"), page.wanted);
    report.setText(QStringLiteral("txtConFoto"), page.withPhoto);
    report.setText(QStringLiteral("txtValore"), page.value);
    report.setText(QStringLiteral("txtValoreMancolista"), page.wantedValue);
    report.setText(QStringLiteral("txtNonSommate"), page.unread);
    // Each painting captures its title and bars by value, so it does not depend on `page`
    // outliving fill.
    const auto chart = [&report](const char *object, const QString &title, const QList<BarChart::Bar> &bars) {
        report.setPainting(QLatin1String(object), [title, bars](QPainter &p, const QRectF &area, qreal pixelsPerPoint) {
            BarChart::paint(p, area, title, bars, pixelsPerPoint);
        });
    };
    chart("imgStati", QStringLiteral("Schede per stato emittente"), page.byCountry);
    chart("imgDecenni", QStringLiteral("Schede per decennio di emissione"), page.byDecade);
    chart("imgCataloghi", QStringLiteral("Schede per catalogo"), page.byCatalogue);
    // Called after every object is set, so preparation sees the filled template.
    report.prepare(at);
}

} // namespace OverviewReport
