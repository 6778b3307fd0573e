/*
 * Turns a filled report template into painted pages. The setters write texts into the design and
 * store pictures and paintings by object name. prepare snapshots these together with a
 * PreparedReport built from the design, and paintPage draws each placed object of one page,
 * converting millimetres to the device's pixels. A picture object with a registered Painting is
 * drawn by it instead of by an image. print and showPreview set up an A4 high-resolution printer
 * and hand this page painter to PagedPrint.
 */
#include "print/Report.h"

#include "desktop/SvgPicture.h"
#include "print/PagedPrint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace {

// Device pixels a millimetre, across and down.
struct Scale
{
    qreal x;
    qreal y;

    // Position and size both scale: at 300 dpi x is about 11.81, so a 10 mm offset becomes about
    // 118 pixels.
    QRectF rect(const QPointF &topLeftMm, const QSizeF &sizeMm) const
    {
        return { topLeftMm.x() * x, topLeftMm.y() * y, sizeMm.width() * x, sizeMm.height() * y };
    }
};

QFont fontOf(const ReportObject &o)
{
    return PagedPrint::font(o.fontFamily, o.fontSize, o.bold);
}

// One line of text, or the lines of a long text that fall on this page;
// cut at the object's edges, never wrapped or shrunk.
void paintText(QPainter &p, const PlacedObject &placed, const QRectF &area, const Scale &scale)
{
    const ReportObject &o = *placed.object;
    p.save();
    p.setClipRect(area);
    if (o.fill)
        p.fillRect(area, QColor::fromRgba(o.fill));
    p.setFont(fontOf(o));
    p.setPen(QColor::fromRgba(o.color));
    if (o.lineHeight <= 0) {
        // A text wider than its object keeps its start in view: it begins at
        // the left edge and is cut at the right one, whatever its alignment.
        const QString text = o.text();
        Qt::Alignment alignment = o.alignment;
        if (QFontMetricsF(p.font(), p.device()).horizontalAdvance(text) > area.width())
            alignment = (alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        p.drawText(area, int(alignment) | Qt::TextSingleLine, text);
    } else {
        const qreal ascent = QFontMetricsF(p.font(), p.device()).ascent();
        // Line tops lie lineHeight millimetres apart, with each baseline lowered by the ascent;
        // lineHeight 5 at 300 dpi puts them about 59 pixels apart.
        const qreal pitch = o.lineHeight * scale.y;
        for (int i = 0; i < placed.lineCount; ++i)
            p.drawText(QPointF(area.left(), area.top() + i * pitch + ascent), o.lines.at(placed.firstLine + i));
    }
    p.restore();
}

void paintBox(QPainter &p, const ReportObject &o, const QRectF &area, const Scale &scale)
{
    p.save();
    // One unit of the layout (1/96 inch) wide.
    p.setPen(QPen(Qt::black, scale.x / ReportTemplate::kUnitsPerMm));
    p.setBrush(o.fill ? QBrush(QColor::fromRgba(o.fill)) : QBrush(Qt::NoBrush));
    p.drawRect(area);
    p.restore();
}

// The largest rectangle of `size`'s proportions inside `area`, centred.
QRectF fitted(const QSizeF &size, const QRectF &area)
{
    // A 400 × 300 image in a 100 × 100 area becomes 100 × 75, then centred, leaving 12.5 above and
    // below.
    QRectF target(QPointF(0, 0), size.scaled(area.size(), Qt::KeepAspectRatio));
    target.moveCenter(area.center());
    return target;
}

void paintPicture(QPainter &p, const ReportObject &o, const QImage &image, const QRectF &area)
{
    p.save();
    p.setClipRect(area);
    p.fillRect(area, Qt::white);
    if (!image.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(fitted(image.size(), area), image);
    } else if (!o.picture.isEmpty()) {
        // With no image set, the design's SVG is drawn at its own proportions; with neither, only
        // the white area remains.
        SvgPicture::render(p, o.picture, fitted(SvgPicture::defaultSize(o.picture), area));
    }
    p.restore();
}

} // namespace

Report::Report(const QString &path)
{
    // A template that cannot be read comes back without objects, so setText then finds nothing to
    // fill.
    m_design = ReportTemplate::load(path);
}

Report::~Report() = default;

void Report::setText(const QString &name, const QString &text)
{
    if (ReportObject *o = m_design.object(name))
        o->setText(text);
}

void Report::setPicture(const QString &name, const QImage &image)
{
    // Stored by name whether or not the template has such an object; an image set twice keeps the
    // later one.
    m_pictures.insert(name, image);
}

void Report::setPainting(const QString &name, const Painting &painting)
{
    m_paintings.insert(name, painting);
}

void Report::prepare(const QDateTime &printedAt)
{
    // The PreparedReport copies the design, and the hashes are copied too, so setters called after
    // prepare change nothing until prepare runs again.
    m_prepared = std::make_unique<PreparedReport>(m_design, printedAt);
    m_preparedPictures = m_pictures;
    m_preparedPaintings = m_paintings;
}

qsizetype Report::pageCount() const
{
    return m_prepared ? m_prepared->pageCount() : 0;
}

void Report::setUpPrinter(QPrinter &printer) const
{
    printer.setDocName(m_design.name);
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      m_design.isLandscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool Report::paint(QPrinter *printer, const Progress &progress) const
{
    return PagedPrint::paint(printer, pageCount(), pagePainter(), progress);
}

PagedPrint::PaintPage Report::pagePainter() const
{
    // The lambda holds this, so the Report must outlive any use of the painter it returns.
    return [this](QPainter &painter, qsizetype page) { paintPage(painter, page); };
}

void Report::paintPage(QPainter &painter, qsizetype page) const
{
    // paintPage needs prepare to have run and page below pageCount; dpi over 25.4 gives pixels a
    // millimetre, about 23.6 at 600 dpi.
    const Scale scale { painter.device()->logicalDpiX() / 25.4, painter.device()->logicalDpiY() / 25.4 };
    for (const PlacedObject &placed : m_prepared->page(page)) {
        const ReportObject &o = *placed.object;
        QSizeF size = o.rect.size();
        if (o.lineHeight > 0)
            size.setHeight(placed.lineCount * o.lineHeight);
        const QRectF area = scale.rect(placed.topLeft, size);
        switch (o.kind) {
        case ReportObject::Text:
            paintText(painter, placed, area, scale);
            break;
        case ReportObject::Box:
            paintBox(painter, o, area, scale);
            break;
        case ReportObject::Picture:
            if (const auto painting = m_preparedPaintings.constFind(o.name);
                painting != m_preparedPaintings.constEnd()) {
                painter.save();
                painter.setClipRect(area);
                painter.fillRect(area, Qt::white);
                (*painting)(painter, area, painter.device()->logicalDpiY() / 72.0);
                painter.restore();
            } else {
                paintPicture(painter, o, m_preparedPictures.value(o.name), area);
            }
            break;
        }
    }
}

bool Report::print(QWidget *parent, QString *failure) const
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    return PagedPrint::print(parent, printer, pageCount(), pagePainter(), failure);
}

void Report::showPreview(QWidget *parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    PagedPrint::preview(parent, printer, pageCount(), pagePainter());
}
