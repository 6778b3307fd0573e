#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QPainter;
class QPaintDevice;

// A bar chart of our own painting, the same on screen and on paper: one
// horizontal bar a group, its label on the left and its figure at its end,
// in the program's colours. Groups past what the area holds are drawn
// together as the last bar ("Altri (N)").
namespace BarChart {

struct Bar
{
    QString label;
    qint64 value = 0;
};

// Paints `bars` in `area` (device pixels of the painter), with `title` above
// them; `pixelsPerPoint` sizes the text (1 on screen at 72 dpi, the
// device's dots per inch / 72 on paper).
void paint(QPainter &painter, const QRectF &area, const QString &title, const QList<Bar> &bars, qreal pixelsPerPoint);

// The bars that fit `rows`: the first rows - 1 as they are and the rest
// added up in one last bar, or all of them when they fit.
QList<Bar> fitted(const QList<Bar> &bars, int rows);

// The bars `paint` shows in `area` of `device`.
QList<Bar> shownIn(const QPaintDevice *device, const QRectF &area, const QList<Bar> &bars, qreal pixelsPerPoint);

// The bars as a screen reader reads them: "Italia: 1.234; San Marino: 5".
QString spoken(const QList<Bar> &bars);

} // namespace BarChart

// The chart as a control of a window.
class BarChartView : public QWidget
{
    Q_OBJECT

public:
    explicit BarChartView(QWidget *parent = nullptr);
    void setBars(const QString &title, const QList<BarChart::Bar> &bars);
    const QList<BarChart::Bar> &bars() const { return m_bars; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRectF chartArea() const;
    qreal pixelsPerPoint() const;
    void tellFigures();

    QString m_title;
    QList<BarChart::Bar> m_bars;
};
