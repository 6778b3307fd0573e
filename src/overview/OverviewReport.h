#pragma once

#include "print/BarChart.h"

#include <QDateTime>
#include <QList>
#include <QString>

class Report;

// The collection's overview on one A4 page: the figures and the three
// breakdowns as charts, painted as on screen.
namespace OverviewReport {

QString templatePath();

struct Page
{
    QString catalogName;
    // As the window shows them: "1.234", "12,50 €".
    QString cards, wanted, withPhoto, value, wantedValue, unread;
    QList<BarChart::Bar> byCountry, byDecade, byCatalogue;
};

// Fills the template with `page` and prepares it.
void fill(Report &report, const Page &page, const QDateTime &at);

} // namespace OverviewReport
