/*
 * Paints pages on a printer and wraps that in the desktop's dialogs. paint walks the pages on a
 * full-sheet printer, asking the optional progress callback before each page and aborting when it
 * says stop. print records a failure's text for its caller, while preview reports a failure in a
 * message over the window on top. failure builds that text from the printer's output kind.
 */
#include "print/PagedPrint.h"

#include "desktop/MessageBox.h"
#include "desktop/PrintDialogs.h"
#include "desktop/ProgressWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrinter>

namespace PagedPrint {

QFont font(const QString &family, qreal points, bool bold)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Courier families get the typewriter hint so a substitute stays monospaced; every other
    // family falls back to sans serif.
    f.setStyleHint(family.startsWith(QLatin1String("Courier")) ? QFont::TypeWriter : QFont::SansSerif);
    return f;
}

bool paint(QPrinter *printer, qsizetype pageCount, const PaintPage &paintPage, const Progress &progress)
{
    // Positions count from the sheet's corner.
    printer->setFullPage(true);
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    for (qsizetype page = 0; page < pageCount; ++page) {
        // The check comes before each page, so with pageCount 3 the callback sees (0,3), (1,3) and
        // (2,3), but never (3,3).
        if (progress && !progress(page, pageCount)) {
            // A cancelled print prints nothing further.
            printer->abort();
            return true;
        }
        if (page > 0)
            printer->newPage();
        paintPage(painter, page);
    }
    return painter.end();
}

// Qt's printer gives no reason of its own: the file a PDF goes to tells it.
QString failure(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        QFile file(printer.outputFileName());
        const QString path = QDir::toNativeSeparators(printer.outputFileName());
        // Opening for append tests the file without truncating it, and yields the system's reason
        // when opening fails.
        if (!file.open(QIODevice::Append))
            return QStringLiteral("Impossibile stampare nel file %1: %2").arg(path, file.errorString());
        return QStringLiteral("Impossibile stampare nel file %1.").arg(path);
    }
    return QStringLiteral("Impossibile stampare sulla stampante %1.").arg(printer.printerName());
}

bool print(QWidget *parent, QPrinter &printer, qsizetype pageCount, const PaintPage &paintPage, QString *failureText)
{
    // Cleared before the dialog, so it stays empty unless paint reports a failure.
    failureText->clear();
    return PrintDialogs::print(parent, printer, [=](QPrinter *p) {
        // Many pages take a while: the progress window lets the user stop.
        ProgressWindow progress(parent, QStringLiteral("Stampa in corso..."));
        if (!paint(p, pageCount, paintPage,
                   [&progress](qint64 done, qint64 total) { return progress.step(done, total); }))
            *failureText = failure(*p);
    });
}

void preview(QWidget *parent, QPrinter &printer, qsizetype pageCount, const PaintPage &paintPage,
             const QString &progressText)
{
    PrintDialogs::preview(parent, printer, [=](QPrinter *p) {
        // The active modal window, when there is one, hosts the progress window and the error so
        // they appear on top; parent serves otherwise.
        QWidget *over = QApplication::activeModalWidget();
        bool painted = false;
        if (progressText.isEmpty()) {
            painted = paint(p, pageCount, paintPage);
        } else {
            ProgressWindow progress(over ? over : parent, progressText);
            painted = paint(p, pageCount, paintPage,
                            [&progress](qint64 done, qint64 total) { return progress.step(done, total); });
        }
        if (!painted)
            MessageBox::errorReport(over ? over : parent, failure(*p));
    });
}

} // namespace PagedPrint
