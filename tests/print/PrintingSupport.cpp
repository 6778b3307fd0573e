/*
 * Helpers for print tests that paint a Report three ways: onto a RecordingPrinter to inspect what
 * was drawn, into white A4 images to count pixels, and into a real PDF file whose pages are
 * counted from its bytes. PrintRecorder installs a print-dialog handler for as long as it lives
 * and keeps one Request for each dialog opened.
 */
#include "print/PrintingSupport.h"

#include "desktop/PrintDialogs.h"
#include "print/Report.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

QRectF textBox(const RecordingPrinter &printer, const RecordingPrinter::Text &text)
{
    // The top is the baseline minus the ascent and the height is ascent plus descent, turned from
    // device pixels into millimetres.
    return printer.mm(
        QRectF(text.baseline.x(), text.baseline.y() - text.ascent, text.width, text.ascent + text.descent));
}

void record(const Report &report, RecordingPrinter &printer)
{
    report.setUpPrinter(printer);
    report.paint(&printer);
}

QImage renderPage(const Report &report, int page, int dpi)
{
    return renderSheet(report.design().isLandscape(), dpi,
                       [&report, page](QPainter &painter) { report.paintPage(painter, page); });
}

QImage renderSheet(bool landscape, int dpi, const std::function<void(QPainter &painter)> &paint)
{
    // Millimetres times dpi times 10 over 254 give pixels. At 100 dpi portrait that is
    // 210*1000/254 = 826 by 297*1000/254 = 1169, with integer division dropping the fraction.
    const QSize size = landscape ? QSize(297 * dpi * 10 / 254, 210 * dpi * 10 / 254)
                                 : QSize(210 * dpi * 10 / 254, 297 * dpi * 10 / 254);
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter);
    return image;
}

int pixelsOtherThan(const QImage &page, int dpi, const QRectF &mm, QRgb colour)
{
    const qreal scale = dpi / 25.4;
    // The scale is pixels per millimetre (10 at 254 dpi); toAlignedRect widens the area to every
    // pixel it touches, and the comparison ignores alpha.
    const QRect area = QRectF(mm.x() * scale, mm.y() * scale, mm.width() * scale, mm.height() * scale).toAlignedRect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += (page.pixel(x, y) & 0xffffff) != (colour & 0xffffff);
    }
    return count;
}

QByteArray printToPdf(const Report &report, const QString &path)
{
    {
        // The printer lives in its own scope, so it is gone before the file is read back.
        QPrinter printer(QPrinter::HighResolution);
        report.setUpPrinter(printer);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        report.paint(&printer);
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int pdfPageCount(const QByteArray &pdf)
{
    // [^s] keeps /Pages, the page tree, out of the count.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

PrintRecorder::PrintRecorder(bool confirm)
    : m_handler([this, confirm](PrintDialogs::Kind kind, QPrinter &printer, const PrintDialogs::Paint &paint) {
        Request request { kind == PrintDialogs::Preview,
                          printer.pageLayout().orientation() == QPageLayout::Landscape,
                          {} };
        // Pages are painted only when the dialog confirms or for a preview, so a cancelled print
        // leaves its request with no pages.
        if (confirm || kind == PrintDialogs::Preview) {
            RecordingPrinter recorder;
            recorder.setPageLayout(printer.pageLayout());
            recorder.setFullPage(printer.fullPage());
            paint(&recorder);
            request.pages = recorder.pages();
        }
        m_requests.append(request);
        return confirm;
    })
{
}
