#pragma once

#include "print/RecordingPrinter.h"
#include "support/TestSupport.h"

#include "desktop/PrintDialogs.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;
class Report;

// Where an object stands, in millimetres from the printable area's corner,
// as the page's layout gives it; the printed sheet adds the 10 mm margin.
struct Place
{
    qreal left;
    qreal top;
    qreal width;
    qreal height;

    QRectF onSheet(qreal margin = 10) const { return { left + margin, top + margin, width, height }; }
};

// The text's ink box on the sheet in millimetres: from its pen start to its
// advance, from the ascent to the descent.
QRectF textBox(const RecordingPrinter &printer, const RecordingPrinter::Text &text);

// Paints every prepared page on a recording printer set up as for printing.
void record(const Report &report, RecordingPrinter &printer);

// One page painted into a white picture at `dpi`.
QImage renderPage(const Report &report, int page, int dpi);
// An A4 sheet painted by `paint` into a white picture at `dpi`.
QImage renderSheet(bool landscape, int dpi, const std::function<void(QPainter &painter)> &paint);
// The picture's pixels inside `mm` (millimetres on the sheet) that are not
// `colour`.
int pixelsOtherThan(const QImage &page, int dpi, const QRectF &mm, QRgb colour);

// Prints the prepared pages to a PDF file at `path`, as the desktop's print
// dialog does when the user chooses a file, and gives the file's bytes.
QByteArray printToPdf(const Report &report, const QString &path);
// A PDF file's number of pages.
int pdfPageCount(const QByteArray &pdf);

// Installs a print-dialog handler for the life of the object: every print
// and preview paints on a fresh recording printer set up as the real one
// was, and the dialog answers `confirm`.
class PrintRecorder
{
public:
    explicit PrintRecorder(bool confirm = true);

    struct Request
    {
        bool preview;
        bool landscape;
        QList<RecordingPrinter::Page> pages;
    };
    const QList<Request> &requests() const { return m_requests; }
    qreal mm(qreal pixels) const { return pixels * 25.4 / 1200; }

private:
    QList<Request> m_requests;
    ScopedHandler<PrintDialogs> m_handler;
};
