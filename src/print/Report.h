#pragma once

#include "print/PagedPrint.h"
#include "print/ReportTemplate.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

// A report of our own over Qt's printing: a template read from the
// resources, filled by object name, prepared into pages and then painted by
// one routine for the preview, the paper and PDF files.
//
// Fonts: Arial, Verdana and Courier New are asked for by name; the desktop
// gives their metric-compatible families (Liberation Sans, DejaVu Sans,
// Liberation Mono), and PDF output embeds them.
class Report
{
public:
    // `path` names a template file, e.g. ":/printing/scheda_francobollo.json".
    explicit Report(const QString &path);
    ~Report();

    ReportTemplate &design() { return m_design; }
    const ReportTemplate &design() const { return m_design; }
    // The named text object gets `text` as its only line.
    void setText(const QString &name, const QString &text);
    // The named picture object draws `image` instead of its design picture.
    void setPicture(const QString &name, const QImage &image);
    // The named picture object is painted by `painting` instead, on a white
    // ground and clipped to its area (device pixels); `pixelsPerPoint` is the
    // device's dots per inch over 72, for text sizes.
    using Painting = std::function<void(QPainter &painter, const QRectF &area, qreal pixelsPerPoint)>;
    void setPainting(const QString &name, const Painting &painting);

    // Lays the filled template out in pages, discarding the pages of any
    // earlier preparation; "[DATE]" becomes the date of `printedAt`.
    void prepare(const QDateTime &printedAt);
    qsizetype pageCount() const;
    const PreparedReport *prepared() const { return m_prepared.get(); }

    // A printer for this report: A4 in the template's orientation, the whole
    // sheet addressable, one copy.
    void setUpPrinter(QPrinter &printer) const;
    // Pages painted so far and pages in all; false stops the print.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Every prepared page, one a sheet.
    // False when the printer cannot be written to (a PDF file that cannot be
    // created, a printer that refuses the job). When `progress` says to
    // stop, the print job is aborted and nothing further is printed.
    bool paint(QPrinter *printer, const Progress &progress = {}) const;
    // One prepared page, in the device pixels of the painter's device.
    void paintPage(QPainter &painter, qsizetype page) const;

    // Through the desktop's print dialog; false when the user cancels.
    // `failure` gets the text of a print that could not be made, and stays
    // empty otherwise.
    bool print(QWidget *parent, QString *failure) const;
    // In the desktop's print preview; returns once it is closed.
    void showPreview(QWidget *parent) const;

private:
    PagedPrint::PaintPage pagePainter() const;

    ReportTemplate m_design;
    QHash<QString, QImage> m_pictures;
    std::unique_ptr<PreparedReport> m_prepared;
    QHash<QString, QImage> m_preparedPictures;
    QHash<QString, Painting> m_paintings;
    QHash<QString, Painting> m_preparedPaintings;
};
