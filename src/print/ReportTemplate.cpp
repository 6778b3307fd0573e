#include "print/ReportTemplate.h"

#include "desktop/Formats.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

// The templates and the pictures of the printing windows live in a static
// library: nothing else would pull them in.
static void initPrintingResources()
{
    Q_INIT_RESOURCE(printing);
}

namespace {

// "#RRGGBB" as opaque ARGB; anything else is no colour.
quint32 colour(const QJsonValue &value)
{
    const QString text = value.toString();
    bool ok = false;
    const quint32 rgb = text.startsWith(QLatin1Char('#')) ? text.mid(1).toUInt(&ok, 16) : 0;
    return ok && text.size() == 7 ? 0xff000000u | rgb : 0;
}

Qt::Alignment alignment(const QJsonObject &json)
{
    const QString h = json.value(QLatin1String("align")).toString();
    const QString v = json.value(QLatin1String("valign")).toString();
    Qt::Alignment a = h == QLatin1String("center") ? Qt::AlignHCenter
        : h == QLatin1String("right")              ? Qt::AlignRight
                                                   : Qt::AlignLeft;
    a |= v == QLatin1String("center") ? Qt::AlignVCenter : Qt::AlignTop;
    return a;
}

// Every number of a layout lies in a range a page can hold; anything else
// (a string, a number out of range) makes the template unreadable rather
// than a number converted on a guess. Lengths are millimetres.
constexpr double kMaxLength = 2000; // more than any paper
constexpr double kMinLineHeight = 0.5; // so a page holds a countable number of lines
constexpr double kMaxFontSize = 500; // points
constexpr double kMaxColumns = 20; // more than any page has room for

// The number of `key` in [lo, hi], or `fallback` when the key is absent.
std::optional<double> number(const QJsonObject &json, QLatin1String key, double lo, double hi,
                             std::optional<double> fallback = std::nullopt)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        return fallback;
    const double d = value.toDouble(std::nan(""));
    if (!value.isDouble() || !std::isfinite(d) || d < lo || d > hi)
        return std::nullopt;
    return d;
}

// An array of exactly `count` lengths, each in [lo, kMaxLength].
std::optional<QList<double>> lengths(const QJsonValue &value, qsizetype count, double lo)
{
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != count)
        return std::nullopt;
    QList<double> result;
    for (const QJsonValue &item : array) {
        const double d = item.toDouble(std::nan(""));
        if (!item.isDouble() || !std::isfinite(d) || d < lo || d > kMaxLength)
            return std::nullopt;
        result.append(d);
    }
    return result;
}

std::optional<ReportObject> object(const QJsonObject &json, const QString &defaultFont)
{
    static const QStringList kinds = { QStringLiteral("text"), QStringLiteral("box"), QStringLiteral("picture") };
    ReportObject o;
    o.name = json.value(QLatin1String("name")).toString();
    o.kind = ReportObject::Kind(std::max<qsizetype>(0, kinds.indexOf(json.value(QLatin1String("kind")).toString())));
    const std::optional<QList<double>> r = lengths(json.value(QLatin1String("rect")), 4, 0);
    const std::optional<double> size = number(json, QLatin1String("size"), 1, kMaxFontSize, 8);
    const std::optional<double> lineHeight = number(json, QLatin1String("lineHeight"), 0, kMaxLength, 0);
    const std::optional<double> columns = number(json, QLatin1String("columns"), 1, kMaxColumns, 1);
    const std::optional<double> columnGap = number(json, QLatin1String("columnGap"), 0, kMaxLength, 0);
    if (!r || !size || !lineHeight || (*lineHeight > 0 && *lineHeight < kMinLineHeight) || !columns
        || *columns != std::floor(*columns) || !columnGap)
        return std::nullopt;
    o.rect = QRectF(r->at(0), r->at(1), r->at(2), r->at(3));
    o.fontFamily = json.value(QLatin1String("font")).toString(defaultFont);
    o.fontSize = *size;
    o.bold = json.value(QLatin1String("bold")).toBool();
    if (json.contains(QLatin1String("color")))
        o.color = colour(json.value(QLatin1String("color")));
    o.fill = colour(json.value(QLatin1String("fill")));
    o.alignment = alignment(json);
    o.lineHeight = *lineHeight;
    o.columns = int(*columns);
    o.columnGap = *columnGap;
    o.expressions = json.value(QLatin1String("expressions")).toBool();
    if (o.kind == ReportObject::Text)
        o.setText(json.value(QLatin1String("text")).toString());
    o.picture = json.value(QLatin1String("picture")).toString();
    return o;
}

std::optional<QList<ReportObject>> objectList(const QJsonValue &list, const QString &defaultFont)
{
    QList<ReportObject> result;
    for (const QJsonValue &item : list.toArray()) {
        std::optional<ReportObject> o = object(item.toObject(), defaultFont);
        if (!o)
            return std::nullopt;
        result.append(std::move(*o));
    }
    return result;
}

} // namespace

void ReportTemplate::initResources()
{
    static const bool done = (initPrintingResources(), true);
    Q_UNUSED(done);
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    initResources();
    ReportTemplate t;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return t;
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    const QString font = json.value(QLatin1String("font")).toString();
    const std::optional<QList<double>> paper = lengths(json.value(QLatin1String("paper")), 2, 1);
    const std::optional<double> margin = number(json, QLatin1String("margin"), 0, kMaxLength);
    std::optional<QList<ReportObject>> objects = objectList(json.value(QLatin1String("objects")), font);
    if (!paper || !margin || 2 * *margin >= std::min(paper->at(0), paper->at(1)) || !objects)
        return ReportTemplate();
    t.paper = QSizeF(paper->at(0), paper->at(1));
    t.margin = *margin;
    t.objects = std::move(*objects);
    for (const QJsonValue &item : json.value(QLatin1String("bands")).toArray()) {
        const QJsonObject b = item.toObject();
        const std::optional<double> height = number(b, QLatin1String("height"), 0, kMaxLength);
        std::optional<QList<ReportObject>> bandObjects = objectList(b.value(QLatin1String("objects")), font);
        if (!height || !bandObjects)
            return ReportTemplate();
        t.bands.append({ b.value(QLatin1String("name")).toString(), *height, std::move(*bandObjects),
                         b.value(QLatin1String("everyPage")).toBool() });
    }
    // Named last: a template without a name is one that could not be read.
    t.name = json.value(QLatin1String("report")).toString();
    return t;
}

ReportObject *ReportTemplate::object(const QString &name)
{
    return const_cast<ReportObject *>(std::as_const(*this).object(name));
}

const ReportObject *ReportTemplate::object(const QString &name) const
{
    for (const ReportObject &o : objects) {
        if (o.name == name)
            return &o;
    }
    for (const ReportBand &b : bands) {
        for (const ReportObject &o : b.objects) {
            if (o.name == name)
                return &o;
        }
    }
    return nullptr;
}

ReportBand *ReportTemplate::band(const QString &name)
{
    for (ReportBand &b : bands) {
        if (b.name == name)
            return &b;
    }
    return nullptr;
}

PreparedReport::PreparedReport(const ReportTemplate &design, const QDateTime &printedAt)
    : m_design(std::make_unique<ReportTemplate>(design))
{
    const QString date = Formats::shortDate(printedAt.date());
    const auto resolve = [&date](QList<ReportObject> &objects) {
        for (ReportObject &o : objects) {
            if (o.expressions)
                o.lines.replaceInStrings(QStringLiteral("[DATE]"), date);
        }
    };
    resolve(m_design->objects);
    for (ReportBand &band : m_design->bands)
        resolve(band.objects);

    newPage();
    placeOnPage(m_design->objects, 0);
    for (const ReportBand &band : std::as_const(m_design->bands)) {
        if (!band.everyPage)
            placeBand(band);
    }
}

// A new page begins with its headers, if the template has any.
void PreparedReport::newPage()
{
    m_pages.append(QList<PlacedObject>());
    m_y = 0;
    for (const ReportBand &band : std::as_const(m_design->bands)) {
        if (band.everyPage) {
            placeOnPage(band.objects, m_y);
            m_y += band.height;
        }
    }
    m_pageTop = m_y;
}

void PreparedReport::placeOnPage(const QList<ReportObject> &objects, qreal top)
{
    const QPointF origin(m_design->margin, m_design->margin + top);
    for (const ReportObject &o : objects)
        m_pages.last().append({ &o, origin + o.rect.topLeft(), 0, int(o.lines.size()) });
}

void PreparedReport::placeBand(const ReportBand &band)
{
    for (const ReportObject &o : band.objects) {
        if (o.kind == ReportObject::Text && o.lineHeight > 0) {
            placeSplitting(band, o);
            return;
        }
    }
    // A band that does not split starts a new page when it does not fit,
    // unless it is the first thing on the page.
    if (m_y > m_pageTop && m_y + band.height > m_design->printable().height() + 1e-6)
        newPage();
    placeOnPage(band.objects, m_y);
    m_y += band.height;
}

// A band around a text of many lines: as many lines as fit in the column,
// then the page's next column from the same height, then the following
// pages, where the text keeps its place below the band's top; the band's
// space below the text follows the longest column of the last page.
void PreparedReport::placeSplitting(const ReportBand &band, const ReportObject &text)
{
    const qreal pageHeight = m_design->printable().height();
    const qreal pitch = text.lineHeight;
    const int total = int(text.lines.size());
    const qreal left = m_design->margin + text.rect.left();
    const qreal columnPitch = text.rect.width() + text.columnGap;
    qreal top = m_y + text.rect.top(); // of the columns on this page
    for (const ReportObject &o : band.objects) {
        if (&o != &text)
            m_pages.last().append({ &o, QPointF(m_design->margin, m_design->margin + m_y) + o.rect.topLeft(), 0, 0 });
    }
    int first = 0;
    int column = 0;
    qreal y = top;
    qreal bottom = top; // of the longest column on this page
    bool pageOfItsOwn = false; // the text went on to a new page
    for (;;) {
        int fit = int(std::floor((pageHeight - y) / pitch + 1e-6));
        if (fit <= 0 && (y <= m_pageTop || (pageOfItsOwn && column == 0)))
            fit = 1; // a line taller than the page still prints, cut
        const int count = std::clamp(total - first, 0, std::max(fit, 0));
        if (count > 0)
            m_pages.last().append({ &text, QPointF(left + column * columnPitch, m_design->margin + y), first, count });
        first += count;
        y += count * pitch;
        bottom = std::max(bottom, y);
        if (first >= total)
            break;
        if (++column < text.columns) {
            y = top;
            continue;
        }
        newPage();
        pageOfItsOwn = true;
        column = 0;
        top = y = bottom = m_y + text.rect.top();
    }
    m_y = std::min(bottom + std::max<qreal>(0, band.height - text.rect.bottom()), pageHeight);
}
