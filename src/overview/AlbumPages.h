#pragma once

#include "overview/AlbumCard.h"
#include "print/PagedPrint.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

// Album pages, "Pagine d'album": the photos of chosen cards on A4 portrait
// pages, a grid of cells a page, each photo at its own proportions over its
// caption (catalogue number, value, year); a card without a photo gets an
// empty frame, a space to fill. A page holds the cards of one country and
// period, named in its title, and ends with the catalog's name, the page's
// number and the date.
//
// Photos are read from the photo folder as each page is painted, decoded at
// the print's resolution for their cell and let go once drawn: a catalog of
// thousands of photos never has more than one decoded at a time.
class AlbumPages
{
public:
    // Photos across and down a page.
    struct Grid
    {
        int columns;
        int rows;
        int cells() const { return columns * rows; }
    };

    // `cards` in the order they are printed, grouped by country and period.
    AlbumPages(const QString &catalogName, const QList<AlbumCard> &cards, Grid grid, const QDateTime &printedAt);

    qsizetype pageCount() const { return m_firstCards.size(); }
    // "Italia - Regno", the title of the page.
    QString title(qsizetype page) const;
    // The cards on the page, in order.
    QList<AlbumCard> cardsOn(qsizetype page) const;

    // A4 portrait, the whole sheet addressable, one copy.
    void setUpPrinter(QPrinter &printer) const;
    bool paint(QPrinter *printer, const PagedPrint::Progress &progress = {}) const;
    // One page, in the device pixels of the painter's device.
    void paintPage(QPainter &painter, qsizetype page) const;
    // The photo's cell on the sheet, in millimetres: the photo is fitted
    // into its upper part, the caption takes the rest.
    QRectF cellMm(int index) const;
    // The part of the cell the photo is fitted into, in millimetres.
    QRectF photoAreaMm(int index) const;

    // Photos print at CardReport::kPhotoDpi. The preview keeps every page it
    // shows until it closes, photos included: there they are decoded at
    // this resolution, a quarter of the pixels, still sharp on the screen
    // at the preview's 100 % and well beyond.
    static constexpr qreal kPreviewPhotoDpi = 150;

    // In the desktop's print preview, whose own button prints.
    void showPreview(QWidget *parent) const;

private:
    void paintCell(QPainter &painter, const AlbumCard &card, int index, qreal dotsPerMm) const;
    PagedPrint::PaintPage pagePainter() const;

    QString m_catalogName;
    QList<AlbumCard> m_cards;
    Grid m_grid;
    QDateTime m_printedAt;
    QList<qsizetype> m_firstCards; // the index of each page's first card
};
