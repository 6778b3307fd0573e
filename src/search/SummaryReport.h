#pragma once

#include <QDateTime>
#include <QString>

class Report;
class ResultLineStore;

// The summary of a result list, "Riepilogo dati": an A4 landscape listing
// with the title bar on the first page, the result lines in a monospaced
// font, so their columns line up, and the date line once after the last line.
namespace SummaryReport {

QString templatePath();

// Fills the listing with `title` and every line in the list's order, sizes
// the text and its band to the lines, and prepares the pages.
void fill(Report &report, const QString &title, const ResultLineStore &lines, const QDateTime &at);

} // namespace SummaryReport
