#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPrinter>
#include <QRectF>
#include <QString>

#include <memory>

// A printer that keeps what is painted on it, page by page, instead of
// printing: every text with its baseline, width and clip, every rectangle
// with its fill, every picture with its place. Coordinates are the device
// pixels of the printer's resolution; mm() turns them into millimetres from
// the sheet's corner.
class RecordingPrinter : public QPrinter
{
public:
    struct Text
    {
        QString text;
        QPointF baseline;
        qreal width;
        qreal ascent;
        qreal descent;
        QFont font;
        QColor color;
        QRectF clip; // empty when nothing clips
    };
    struct Rect
    {
        QRectF rect;
        QColor fill; // invalid when not filled
        QColor pen; // invalid when not outlined
        qreal penWidth;
    };
    struct Picture
    {
        QRectF target;
        QImage image;
    };
    struct Page
    {
        QList<Text> texts;
        QList<Rect> rects;
        QList<Picture> pictures;
        QList<QRectF> shapes; // paths and polygons, e.g. drawn vector pictures
    };

    explicit RecordingPrinter(int dpi = 1200);
    ~RecordingPrinter() override;

    const QList<Page> &pages() const { return m_pages; }
    qreal mm(qreal pixels) const { return pixels * 25.4 / m_dpi; }
    QRectF mm(const QRectF &pixels) const;

    // The texts of a page in painting order, and the first text equal to
    // `text` (nullptr when none).
    static QStringList texts(const Page &page);
    static const Text *find(const Page &page, const QString &text);

private:
    class PrintEngine;
    class PaintEngine;
    int m_dpi;
    QList<Page> m_pages;
    std::unique_ptr<PrintEngine> m_print;
    std::unique_ptr<PaintEngine> m_paint;
};
