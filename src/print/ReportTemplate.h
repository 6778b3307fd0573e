#pragma once

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <memory>

// A report template: named text, box and picture objects placed in
// millimetres, either straight on the page (a one-page report) or in bands
// printed one after the other (a listing). Templates are data files in the
// program's resources; a window fills the objects by name, prepares the
// pages and paints them (print/Report.h).
struct ReportObject
{
    enum Kind { Text, Box, Picture };

    QString name;
    Kind kind = Text;
    // From the top-left corner of the printable area, or of the band.
    QRectF rect;
    QString fontFamily;
    qreal fontSize = 8; // points
    bool bold = false;
    quint32 color = 0xff000000; // text colour, ARGB
    quint32 fill = 0; // ARGB; 0 leaves the object transparent
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    // A text of several lines puts this many millimetres between their
    // baselines and may split across pages; 0 makes a one-line text.
    qreal lineHeight = 0;
    // Such a text fills this many columns of the page, left to right, before
    // it goes on to the next page; each column is as wide as the object, and
    // `columnGap` millimetres lie between two of them.
    int columns = 1;
    qreal columnGap = 0;
    // "[DATE]" in the text stands for the date of printing. Every other text
    // prints literally, brackets included.
    bool expressions = false;
    QStringList lines;
    QString picture; // the design picture, a resource path

    QString text() const { return lines.join(QLatin1Char('\n')); }
    void setText(const QString &text) { lines = QStringList { text }; }
};

struct ReportBand
{
    QString name;
    qreal height = 0; // mm
    QList<ReportObject> objects;
    // A page header: at the top of every page, above whatever else the page
    // holds, instead of once in the bands' order.
    bool everyPage = false;
};

class ReportTemplate
{
public:
    // The engine's layout unit, 1/96 inch, in which a listing sizes its text.
    static constexpr qreal kUnitsPerMm = 3.77953;
    static qreal mmFromUnits(qreal units) { return units / kUnitsPerMm; }

    // Makes the printing resources (templates, pictures) available.
    static void initResources();
    // Reads a template file; an empty name means the file could not be read.
    static ReportTemplate load(const QString &path);

    QString name;
    QSizeF paper; // mm, as the page stands (landscape is wider than high)
    qreal margin = 0; // mm on each side
    QList<ReportObject> objects; // straight on the page
    QList<ReportBand> bands; // in printing order

    QSizeF printable() const { return paper - QSizeF(2 * margin, 2 * margin); }
    bool isLandscape() const { return paper.width() > paper.height(); }
    // The object of that name on the page or in any band; nullptr when none.
    ReportObject *object(const QString &name);
    const ReportObject *object(const QString &name) const;
    ReportBand *band(const QString &name);
};

// An object as it stands on a prepared page: its top-left corner on the paper
// (mm) and, for a text of several lines, the lines that fall on this page.
struct PlacedObject
{
    const ReportObject *object;
    QPointF topLeft;
    int firstLine = 0;
    int lineCount = 0;
};

// The pages of a filled template, ready to paint. It keeps its own copy of
// the template, so filling the template again changes nothing here.
class PreparedReport
{
public:
    PreparedReport(const ReportTemplate &design, const QDateTime &printedAt);

    const ReportTemplate &design() const { return *m_design; }
    qsizetype pageCount() const { return m_pages.size(); }
    const QList<PlacedObject> &page(qsizetype index) const { return m_pages[index]; }

private:
    void placeOnPage(const QList<ReportObject> &objects, qreal top);
    void placeBand(const ReportBand &band);
    void placeSplitting(const ReportBand &band, const ReportObject &text);
    void newPage();

    std::unique_ptr<ReportTemplate> m_design;
    QList<QList<PlacedObject>> m_pages;
    qreal m_y = 0; // mm from the top of the printable area
    qreal m_pageTop = 0; // where the page's bands begin, below its headers
};
