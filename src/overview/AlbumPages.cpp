/*
 * Lays out and paints album pages. The constructor splits the ordered cards into pages and stores
 * the index of each page's first card in m_firstCards; title() and cardsOn() read those bounds
 * back. paintPage() draws the title, the rules and the footer in millimetre coordinates scaled to
 * device pixels, then draws each card's cell through paintCell(), which reads, decodes and draws
 * that card's photo and caption. paint() and showPreview() hand pagePainter() to PagedPrint, which
 * calls it once per page.
 */
#include "overview/AlbumPages.h"

#include "desktop/Formats.h"
#include "print/CardReport.h"
#include "storage/CardPhoto.h"
#include "storage/PhotoStore.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

namespace {

// The sheet in millimetres: A4 portrait, the title's band at the top, the
// grid of photos, the footer's line at the foot.
constexpr qreal kAlbumSheetWidth = 210;
constexpr qreal kAlbumMargin = 12;
// Vertical positions measured from the sheet's top edge; they land where stated because
// setUpPrinter() sets a full page with zero margins.
constexpr qreal kAlbumTitleTop = 11;
constexpr qreal kAlbumTitleHeight = 10;
constexpr qreal kAlbumTitleRule = 23;
constexpr qreal kAlbumGridTop = 27;
constexpr qreal kAlbumGridBottom = 277;
constexpr qreal kAlbumFooterRule = 280;
constexpr qreal kAlbumFooterTop = 281;
constexpr qreal kAlbumFooterHeight = 6;
// Room around a photo in its cell, and the caption's two lines under it.
constexpr qreal kAlbumCellPadding = 2.5;
// Taken from the bottom of each cell and split by paintCell() into two lines of 4.5 mm each.
constexpr qreal kAlbumCaptionHeight = 9;

const QColor kAlbumRuleColour(0x6A, 0x5A, 0xCD);
const QColor kAlbumFrameColour(0x80, 0x80, 0x80);
const QColor kAlbumEmptyFrameColour(0xA0, 0xA0, 0xA0);

bool albumSameGroup(const AlbumCard &a, const AlbumCard &b)
{
    // An exact text comparison is enough because AlbumCards gives every card of a group the
    // spelling of its first card.
    return a.country == b.country && a.period == b.period;
}

// The caption's second line: the value and the year, whichever are written.
QString albumCaptionLine(const AlbumCard &card)
{
    QStringList parts;
    if (!card.value.isEmpty())
        parts.append(QStringLiteral("Quotazione %1").arg(card.value));
    if (!card.year.isEmpty())
        parts.append(QStringLiteral("Anno %1").arg(card.year));
    return parts.join(QStringLiteral(" - "));
}

// A line of text in `area`, cut with an ellipsis when wider.
void drawAlbumLine(QPainter &painter, const QRectF &area, Qt::Alignment alignment, const QString &text)
{
    const QString shown
        = QFontMetricsF(painter.font(), painter.device()).elidedText(text, Qt::ElideRight, area.width());
    painter.drawText(area, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

QRectF albumScaled(const QRectF &mm, qreal dotsPerMm)
{
    return { mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm };
}

} // namespace

AlbumPages::AlbumPages(const QString &catalogName, const QList<AlbumCard> &cards, Grid grid, const QDateTime &printedAt)
    : m_catalogName(catalogName)
    , m_cards(cards)
    , m_grid(grid)
    , m_printedAt(printedAt)
{
    int onPage = 0;
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        // A new page starts at the first card, when the grid is full, or when the country or
        // period changes. With a 2 x 3 grid, 8 cards of one group followed by 2 of another start
        // pages at indexes 0, 6 and 8, three pages in all.
        if (i == 0 || onPage == m_grid.cells() || !albumSameGroup(m_cards[i - 1], m_cards[i])) {
            m_firstCards.append(i);
            onPage = 0;
        }
        ++onPage;
    }
}

QString AlbumPages::title(qsizetype page) const
{
    const AlbumCard &first = m_cards[m_firstCards[page]];
    // A card with no country still gets a title.
    const QString country = first.country.isEmpty() ? QStringLiteral("Stato emittente non indicato") : first.country;
    return first.period.isEmpty() ? country : country + QStringLiteral(" - ") + first.period;
}

QList<AlbumCard> AlbumPages::cardsOn(qsizetype page) const
{
    const qsizetype first = m_firstCards[page];
    // The last page runs to the end of the card list.
    const qsizetype end = page + 1 < pageCount() ? m_firstCards[page + 1] : m_cards.size();
    return m_cards.mid(first, end - first);
}

void AlbumPages::setUpPrinter(QPrinter &printer) const
{
    printer.setDocName(QStringLiteral("Pagine d'album"));
    // A full page with zero margins puts the painter's origin at the sheet's corner, which the
    // millimetre constants assume.
    printer.setFullPage(true);
    printer.setCopyCount(1);
    printer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
}

bool AlbumPages::paint(QPrinter *printer, const PagedPrint::Progress &progress) const
{
    return PagedPrint::paint(printer, pageCount(), pagePainter(), progress);
}

PagedPrint::PaintPage AlbumPages::pagePainter() const
{
    // The lambda captures this, so the AlbumPages must outlive every call to the function.
    return [this](QPainter &painter, qsizetype page) { paintPage(painter, page); };
}

void AlbumPages::showPreview(QWidget *parent) const
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    PagedPrint::preview(parent, printer, pageCount(), pagePainter(),
                        QStringLiteral("Preparazione delle pagine d'album in corso..."));
}

QRectF AlbumPages::cellMm(int index) const
{
    // With a 3 x 4 grid, each cell is (210 - 24) / 3 = 62 mm wide and (277 - 27) / 4 = 62.5 mm
    // high; index 4 falls in column 1, row 1, at x 74 mm and y 89.5 mm.
    const qreal width = (kAlbumSheetWidth - 2 * kAlbumMargin) / m_grid.columns;
    const qreal height = (kAlbumGridBottom - kAlbumGridTop) / m_grid.rows;
    return { kAlbumMargin + (index % m_grid.columns) * width, kAlbumGridTop + (index / m_grid.columns) * height, width,
             height };
}

void AlbumPages::paintPage(QPainter &painter, qsizetype page) const
{
    // Converts millimetres to device pixels: a 1200 dpi device gives about 47.2 dots per
    // millimetre.
    const qreal dotsPerMm = painter.device()->logicalDpiY() / 25.4;
    const qreal inner = kAlbumSheetWidth - 2 * kAlbumMargin;
    // Saved here and restored at the end, so the pens and fonts set for this page do not carry
    // over to the next.
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(PagedPrint::font(QStringLiteral("Verdana"), 14, true));
    drawAlbumLine(painter, albumScaled({ kAlbumMargin, kAlbumTitleTop, inner, kAlbumTitleHeight }, dotsPerMm),
                  Qt::AlignLeft, title(page));
    painter.setPen(QPen(kAlbumRuleColour, 0.5 * dotsPerMm));
    painter.drawLine(QPointF(kAlbumMargin, kAlbumTitleRule) * dotsPerMm,
                     QPointF(kAlbumMargin + inner, kAlbumTitleRule) * dotsPerMm);
    painter.setPen(QPen(kAlbumRuleColour, 0.2 * dotsPerMm));
    painter.drawLine(QPointF(kAlbumMargin, kAlbumFooterRule) * dotsPerMm,
                     QPointF(kAlbumMargin + inner, kAlbumFooterRule) * dotsPerMm);

    painter.setPen(Qt::black);
    painter.setFont(PagedPrint::font(QStringLiteral("Arial"), 8));
    const QRectF footer = albumScaled({ kAlbumMargin, kAlbumFooterTop, inner, kAlbumFooterHeight }, dotsPerMm);
    // The footer is split into three equal parts: the catalog name on the left, the page number in
    // the centre, the print date on the right.
    const QRectF third(footer.topLeft(), QSizeF(footer.width() / 3, footer.height()));
    drawAlbumLine(painter, third, Qt::AlignLeft, QStringLiteral("Catalogo %1").arg(m_catalogName));
    drawAlbumLine(painter, third.translated(third.width(), 0), Qt::AlignHCenter,
                  QStringLiteral("Pagina %1 di %2").arg(page + 1).arg(pageCount()));
    drawAlbumLine(painter, third.translated(2 * third.width(), 0), Qt::AlignRight,
                  QStringLiteral("Stampa eseguita in data %1").arg(Formats::shortDate(m_printedAt.date())));

    const QList<AlbumCard> cards = cardsOn(page);
    for (int i = 0; i < cards.size(); ++i)
        paintCell(painter, cards[i], i, dotsPerMm);
    painter.restore();
}

QRectF AlbumPages::photoAreaMm(int index) const
{
    // The caption's 9 mm comes off the bottom after the padding: a 62 x 62.5 mm cell leaves a 57 x
    // 48.5 mm photo area.
    return cellMm(index).adjusted(kAlbumCellPadding, kAlbumCellPadding, -kAlbumCellPadding,
                                  -kAlbumCellPadding - kAlbumCaptionHeight);
}

void AlbumPages::paintCell(QPainter &painter, const AlbumCard &card, int index, qreal dotsPerMm) const
{
    const QRectF photoArea = photoAreaMm(index);
    const QRectF caption(photoArea.bottomLeft(), QSizeF(photoArea.width(), kAlbumCaptionHeight));

    // Read and decoded here, for this cell only, and let go once drawn.
    const bool preview = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Picture;
    const qreal photoDpi = preview ? kPreviewPhotoDpi : CardReport::kPhotoDpi;
    QImage photo;
    if (const auto read = CardPhoto::fromFile(PhotoStore::filePath(m_catalogName, QString::number(card.position)),
                                              PhotoStore::folder()))
        photo = read->scaledToFit((photoArea.size() * photoDpi / 25.4).toSize());
    const QRectF area = albumScaled(photoArea, dotsPerMm);
    if (photo.isNull()) {
        // A space to fill: the frame of the photo still to come.
        painter.setPen(QPen(kAlbumEmptyFrameColour, 0.3 * dotsPerMm, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(area);
    } else {
        // The decoded image is fitted into the scaled area at its own proportions and centred, so
        // a narrow photo leaves equal gaps on both sides.
        QRectF target(QPointF(0, 0), QSizeF(photo.size()).scaled(area.size(), Qt::KeepAspectRatio));
        target.moveCenter(area.center());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, photo);
        // A thin frame just outside the photo, covering none of it.
        const qreal pen = 0.2 * dotsPerMm;
        painter.setPen(QPen(kAlbumFrameColour, pen));
        painter.setBrush(Qt::NoBrush);
        // Growing the rectangle by half the pen width puts the stroke, which is centred on the
        // edge, entirely outside the image.
        painter.drawRect(target.adjusted(-pen / 2, -pen / 2, pen / 2, pen / 2));
    }

    const QRectF captionArea = albumScaled(caption, dotsPerMm);
    // The caption's height is split evenly: the catalogue number takes the first half, the value
    // and year the second.
    const QRectF firstLine(captionArea.topLeft(), QSizeF(captionArea.width(), captionArea.height() / 2));
    painter.setPen(Qt::black);
    painter.setFont(PagedPrint::font(QStringLiteral("Arial"), 9, true));
    drawAlbumLine(painter, firstLine, Qt::AlignHCenter, card.catalogue);
    painter.setFont(PagedPrint::font(QStringLiteral("Arial"), 8));
    drawAlbumLine(painter, firstLine.translated(0, firstLine.height()), Qt::AlignHCenter, albumCaptionLine(card));
}
