/*
 * Two engines turn RecordingPrinter into a recorder. The print engine answers QPrinter's questions
 * about layout, resolution, metrics and state, and the paint engine stores each text, rectangle,
 * picture and shape in device coordinates. Both hold a pointer to the printer's own page list: the
 * paint engine's begin creates the first page, each newPage appends another, and every primitive
 * goes to the last one.
 */
#include "print/RecordingPrinter.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPrintEngine>
#include <QTextItem>

class RecordingPrinter::PrintEngine : public QPrintEngine
{
public:
    PrintEngine(int dpi, QList<Page> *pages, const QPaintEngine *paint)
        : m_dpi(dpi)
        , m_pages(pages)
        , m_paint(paint)
    {
        // Starts as A4 portrait with no margins, at the resolution given, full page, one copy.
        m_properties.insert(
            PPK_QPageLayout,
            QVariant::fromValue(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
        m_properties.insert(PPK_Resolution, dpi);
        m_properties.insert(PPK_FullPage, true);
        m_properties.insert(PPK_CopyCount, 1);
        m_properties.insert(PPK_SupportsMultipleCopies, false);
    }

    void setProperty(PrintEnginePropertyKey key, const QVariant &value) override
    {
        // The resolution stays the one given at construction, whatever the caller sets, so mm()
        // keeps matching the recorded coordinates.
        if (key != PPK_Resolution)
            m_properties.insert(key, value);
    }
    QVariant property(PrintEnginePropertyKey key) const override { return m_properties.value(key); }
    bool newPage() override
    {
        m_pages->append(Page());
        return true;
    }
    bool abort() override { return false; }
    // QPrinter turns pages only while a painter is active on it.
    QPrinter::PrinterState printerState() const override
    {
        return m_paint->isActive() ? QPrinter::Active : QPrinter::Idle;
    }

    int metric(QPaintDevice::PaintDeviceMetric metric) const override
    {
        // Sizes come from the current layout in points, 72 to the inch: A4 portrait, about 595
        // points wide, gives about 9917 pixels at 1200 dpi and 210 mm.
        const QRectF paper = m_properties.value(PPK_QPageLayout).value<QPageLayout>().fullRect(QPageLayout::Point);
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return qRound(paper.width() * m_dpi / 72);
        case QPaintDevice::PdmHeight:
            return qRound(paper.height() * m_dpi / 72);
        case QPaintDevice::PdmWidthMM:
            return qRound(paper.width() * 25.4 / 72);
        case QPaintDevice::PdmHeightMM:
            return qRound(paper.height() * 25.4 / 72);
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        // Every other metric, the resolutions included, answers the dpi.
        default:
            return m_dpi;
        }
    }

private:
    int m_dpi;
    QList<Page> *m_pages;
    const QPaintEngine *m_paint;
    QHash<int, QVariant> m_properties;
};

class RecordingPrinter::PaintEngine : public QPaintEngine
{
public:
    // AllFeatures makes QPainter hand each primitive to this engine as drawn rather than breaking
    // it down.
    explicit PaintEngine(QList<Page> *pages)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_pages(pages)
    {
    }

    bool begin(QPaintDevice *) override
    {
        // A page is added only when none exists, so painting again on the same printer goes on
        // with its last page.
        if (m_pages->isEmpty())
            m_pages->append(Page());
        return true;
    }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    Type type() const override { return User; }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QPainter *painter = this->painter();
        // The clip is kept as the painter reports it, in logical coordinates, while the baseline
        // is mapped to the device.
        const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
        page().texts.append({ item.text(), toDevice().map(p), item.width(), item.ascent(), item.descent(), item.font(),
                              painter->pen().color(), clip });
    }
    void drawRects(const QRectF *rects, int count) override
    {
        const QPainter *painter = this->painter();
        const QBrush brush = painter->brush();
        const QPen pen = painter->pen();
        for (int i = 0; i < count; ++i) {
            page().rects.append({ toDevice().mapRect(rects[i]), brush.style() == Qt::NoBrush ? QColor() : brush.color(),
                                  pen.style() == Qt::NoPen ? QColor() : pen.color(), pen.widthF() });
        }
    }
    // Only the target rectangle and the whole image are kept; the source rectangle is not
    // recorded.
    void drawPixmap(const QRectF &r, const QPixmap &pixmap, const QRectF &) override
    {
        page().pictures.append({ toDevice().mapRect(r), pixmap.toImage() });
    }
    void drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags) override
    {
        page().pictures.append({ toDevice().mapRect(r), image });
    }
    // Paths and polygons keep only their bounding box in device coordinates.
    void drawPath(const QPainterPath &path) override { page().shapes.append(toDevice().mapRect(path.boundingRect())); }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode) override
    {
        page().shapes.append(toDevice().mapRect(QPolygonF(QList<QPointF>(points, points + count)).boundingRect()));
    }

private:
    Page &page() { return m_pages->last(); }
    // The engine takes every primitive untransformed.
    QTransform toDevice() const { return painter()->combinedTransform(); }
    QList<Page> *m_pages;
};

RecordingPrinter::RecordingPrinter(int dpi)
    : m_dpi(dpi)
{
    // The paint engine is made first because the print engine keeps its pointer to tell whether a
    // painter is active; QPrinter uses the engines without owning them.
    m_paint = std::make_unique<PaintEngine>(&m_pages);
    m_print = std::make_unique<PrintEngine>(dpi, &m_pages, m_paint.get());
    setEngines(m_print.get(), m_paint.get());
}

// Defaulted here, where both engine classes are complete, as unique_ptr needs to delete them.
RecordingPrinter::~RecordingPrinter() = default;

// Each coordinate is converted at the printer's dpi: at 1200 dpi, 1200 pixels are 25.4 mm.
QRectF RecordingPrinter::mm(const QRectF &pixels) const
{
    return { mm(pixels.x()), mm(pixels.y()), mm(pixels.width()), mm(pixels.height()) };
}

QStringList RecordingPrinter::texts(const Page &page)
{
    QStringList result;
    for (const Text &t : page.texts)
        result.append(t.text);
    return result;
}

// The pointer points into the page's list and stays valid only while that page is unchanged.
const RecordingPrinter::Text *RecordingPrinter::find(const Page &page, const QString &text)
{
    for (const Text &t : page.texts) {
        if (t.text == text)
            return &t;
    }
    return nullptr;
}
