#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QPainter;
class QPrinter;
class QWidget;

// What every printed document of the program shares, whether its pages come
// from a report template or are laid out by its own code: the loop that
// paints the pages one a sheet, the print dialog with its progress window,
// the preview, the failure's text and the fonts.
namespace PagedPrint {

// Paints one page, in the device pixels of the painter's device.
using PaintPage = std::function<void(QPainter &painter, qsizetype page)>;
// Pages painted so far and pages in all; false stops the print.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// A font asked for by name (Arial, Verdana, Courier New) at a size in
// points, which the painter scales to its device: the desktop gives the
// metric-compatible family, and PDF output embeds it.
QFont font(const QString &family, qreal points, bool bold = false);

// Every page, one a sheet. False when the printer cannot be written to (a
// PDF file that cannot be created, a printer that refuses the job). When
// `progress` says to stop, the print job is aborted and nothing further is
// printed.
bool paint(QPrinter *printer, qsizetype pageCount, const PaintPage &paintPage, const Progress &progress = {});

// The text of a print on `printer` that could not be made.
QString failure(const QPrinter &printer);

// Through the desktop's print dialog with the progress window; false when
// the user cancels. `failure` gets the text of a print that could not be
// made, and stays empty otherwise.
bool print(QWidget *parent, QPrinter &printer, qsizetype pageCount, const PaintPage &paintPage, QString *failure);

// In the desktop's print preview; returns once it is closed. The preview's
// own print button fails as the print window does: the failure's text in
// the toolkit's error report, over the preview. With `progressText`, pages
// that take long to paint (photos read and decoded) report to the progress
// window, whose "Annulla" stops the painting: the preview then shows the
// pages painted so far, and the paper gets no further page.
void preview(QWidget *parent, QPrinter &printer, qsizetype pageCount, const PaintPage &paintPage,
             const QString &progressText = QString());

} // namespace PagedPrint
