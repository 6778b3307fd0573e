#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class Report;
class WantListRows;

// The want list to take to a stamp fair, "Mancolista per la fiera": an A4
// landscape listing of the wanted cards in catalogue order, one line a card
// in a monospaced font, so its columns line up, in two columns a page. Each
// page starts with the catalog's name, the date and the column names over
// both columns.
namespace WantListReport {

QString templatePath();

// The line of a card as printed: catalogue number, issuing state, year,
// value and description, each cut to its width and the value set right.
QString line(const QStringList &cells);
// The column names, placed as line() places the fields.
QString captions();

// Fills the listing with the catalog's name and every row in order, and
// prepares the pages.
void fill(Report &report, const QString &catalogName, const WantListRows &rows, const QDateTime &at);

} // namespace WantListReport
