/*
 * Draws a horizontal bar chart into a given rectangle, for the BarChartView widget and for any
 * QPainter given an area. layOut works out the fonts, the title strip, the row height and how many
 * rows fit from the device and its pixels per point. fitted folds the bars past the last row into
 * one "Altri" bar, and paint draws the title, the labels, the bars scaled to the largest value,
 * and the figures. shownIn uses the same layout and folding, so the accessible description names
 * exactly the bars drawn.
 */
#include "print/BarChart.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QStringList>

#include <algorithm>

namespace {

// The colours of the program's bands: the hint line's slate blue, the grid's
// light greys.
const QColor kBar(0x6A, 0x5A, 0xCD);
const QColor kOthers(0xA9, 0xA0, 0xE6);
const QColor kRule(0xC8, 0xCD, 0xD4);
const QColor kText(0x20, 0x20, 0x20);

constexpr qreal kTextPoints = 8;
constexpr qreal kTitlePoints = 9;
constexpr qreal kRowLines = 1.7; // a bar's row, in lines of text

QFont chartFont(qreal points, qreal pixelsPerPoint, bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setStyleHint(QFont::SansSerif);
    // Points times pixelsPerPoint sets the size in pixels, so screen and printer get text of the
    // same size in points; never below one pixel.
    font.setPixelSize(std::max(1, qRound(points * pixelsPerPoint)));
    font.setBold(bold);
    return font;
}

// Where `paint` puts the title and the bars in `area`, and how many bars it holds.
struct Layout
{
    QFont titleFont;
    QFont textFont;
    QRectF titleArea;
    QRectF body;
    qreal rowHeight = 0;
    int rows = 1;
};

Layout layOut(const QPaintDevice *device, const QRectF &area, qreal pixelsPerPoint)
{
    Layout l;
    l.titleFont = chartFont(kTitlePoints, pixelsPerPoint, true);
    l.textFont = chartFont(kTextPoints, pixelsPerPoint, false);
    const QFontMetricsF titleMetrics(l.titleFont, device);
    const QFontMetricsF metrics(l.textFont, device);
    // The title strip is one and a half title lines tall; the body is everything below it.
    l.titleArea = QRectF(area.left(), area.top(), area.width(), titleMetrics.height() * 1.5);
    l.rowHeight = metrics.height() * kRowLines;
    l.body = QRectF(area.left(), l.titleArea.bottom(), area.width(), area.bottom() - l.titleArea.bottom());
    // Whole rows only, at least one: a body 100 pixels tall with rows of 22 pixels holds 4.
    l.rows = std::max(1, int(l.body.height() / l.rowHeight));
    return l;
}

QString figureOf(const BarChart::Bar &bar)
{
    // Italian grouping of thousands: 12345 reads "12.345".
    return QLocale(QLocale::Italian, QLocale::Italy).toString(bar.value);
}

} // namespace

namespace BarChart {

QList<Bar> fitted(const QList<Bar> &bars, int rows)
{
    // With rows below 1, or bars that already fit, the list comes back unchanged. Otherwise the
    // first rows-1 bars stay and the rest are summed into one: 10 bars in 4 rows give 3 bars plus
    // "Altri (7)" holding the other seven's total.
    if (rows < 1 || bars.size() <= rows)
        return bars;
    QList<Bar> shown = bars.mid(0, rows - 1);
    Bar others { QStringLiteral("Altri (%1)").arg(bars.size() - (rows - 1)), 0 };
    for (qsizetype i = rows - 1; i < bars.size(); ++i)
        others.value += bars[i].value;
    shown.append(others);
    return shown;
}

void paint(QPainter &p, const QRectF &area, const QString &title, const QList<Bar> &bars, qreal pixelsPerPoint)
{
    p.save();
    // Clipped, so long text or a small area cannot draw outside the given rectangle.
    p.setClipRect(area);
    p.setRenderHint(QPainter::Antialiasing);
    const Layout layout = layOut(p.device(), area, pixelsPerPoint);
    const QFontMetricsF metrics(layout.textFont, p.device());

    p.setPen(kText);
    p.setFont(layout.titleFont);
    p.drawText(layout.titleArea, Qt::AlignLeft | Qt::AlignVCenter, title);

    const qreal rowHeight = layout.rowHeight;
    const QRectF &body = layout.body;
    const QList<Bar> shown = fitted(bars, layout.rows);
    if (shown.isEmpty()) {
        p.restore();
        return;
    }
    // Starting at 1 keeps the division below away from zero; if every value is 0, every bar has
    // length 0.
    qint64 largest = 1;
    qreal labelWidth = 0, figureWidth = 0;
    for (const Bar &bar : shown) {
        largest = std::max(largest, bar.value);
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(bar.label));
        figureWidth = std::max(figureWidth, metrics.horizontalAdvance(figureOf(bar)));
    }
    // Labels take at most a third of the width; longer ones are cut.
    const qreal gap = metrics.averageCharWidth();
    labelWidth = std::min(labelWidth, body.width() / 3);
    const qreal barLeft = body.left() + labelWidth + gap;
    // The bars get what is left after the labels, the widest figure and the gaps, never less than
    // zero; the largest value fills all of it.
    const qreal barSpan = std::max<qreal>(0, body.right() - barLeft - figureWidth - 2 * gap);

    p.setFont(layout.textFont);
    p.setPen(QPen(kRule, std::max<qreal>(1, pixelsPerPoint / 2)));
    p.drawLine(QPointF(barLeft, body.top()), QPointF(barLeft, body.top() + shown.size() * rowHeight));
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const Bar &bar = shown[i];
        const qreal top = body.top() + i * rowHeight;
        const QRectF label(body.left(), top, labelWidth, rowHeight);
        p.setPen(kText);
        p.drawText(label, Qt::AlignRight | Qt::AlignVCenter, metrics.elidedText(bar.label, Qt::ElideRight, labelWidth));
        // Scaled to the largest value: 50 with a largest of 200 and a barSpan of 400 gives a bar
        // 100 long.
        const qreal length = barSpan * qreal(bar.value) / qreal(largest);
        const QRectF barRect(barLeft, top + rowHeight * 0.2, length, rowHeight * 0.6);
        // The last row is the "Altri" bar only when fitted folded some bars, and it is drawn in
        // the lighter colour.
        const bool others = i == shown.size() - 1 && shown.size() < bars.size();
        p.fillRect(barRect, others ? kOthers : kBar);
        p.drawText(QRectF(barRect.right() + gap, top, figureWidth + gap, rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   figureOf(bar));
    }
    p.restore();
}

QList<Bar> shownIn(const QPaintDevice *device, const QRectF &area, const QList<Bar> &bars, qreal pixelsPerPoint)
{
    return fitted(bars, layOut(device, area, pixelsPerPoint).rows);
}

QString spoken(const QList<Bar> &bars)
{
    QStringList parts;
    for (const Bar &bar : bars)
        parts.append(bar.label + QStringLiteral(": ") + figureOf(bar));
    return parts.join(QStringLiteral("; "));
}

} // namespace BarChart

BarChartView::BarChartView(QWidget *parent)
    : QWidget(parent)
{
    // Opaque, because paintEvent first fills the whole widget with white.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BarChartView::setBars(const QString &title, const QList<BarChart::Bar> &bars)
{
    m_title = title;
    m_bars = bars;
    tellFigures();
    update();
}

QRectF BarChartView::chartArea() const
{
    const qreal margin = 8;
    return QRectF(rect()).adjusted(margin, margin / 2, -margin, -margin / 2);
}

qreal BarChartView::pixelsPerPoint() const
{
    // Logical dots per inch over 72 points an inch: at 96 dpi that is 1.333 pixels a point, so
    // 8-point text is 11 pixels tall.
    return logicalDpiY() / 72.0;
}

// A screen reader cannot see the bars: the figures they show, as they show
// them, are the chart's description.
void BarChartView::tellFigures()
{
    setAccessibleDescription(BarChart::spoken(BarChart::shownIn(this, chartArea(), m_bars, pixelsPerPoint())));
}

void BarChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes how many rows fit and so which bars are folded; the description is
    // rebuilt to match.
    tellFigures();
}

void BarChartView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    BarChart::paint(painter, chartArea(), m_title, m_bars, pixelsPerPoint());
}
