/*
 * Asks for a spreadsheet path with the desktop save dialog and derives the format from the chosen
 * name's suffix.
 */
#include "output/SheetSaveDialog.h"

#include "desktop/FileDialog.h"

#include <QFileInfo>

namespace SheetSaveDialog {

QString ask(QWidget *parent, const QString &caption, const QString &fileName, Sheets::Format *format)
{
    const QString path = FileDialog::getSaveFileName(
        parent, caption,
        QStringLiteral("Cartella di lavoro Excel (*.xlsx);;Foglio di calcolo OpenDocument (*.ods);;"
                       "CSV con punto e virgola (*.csv)"),
        fileName + QStringLiteral(".xlsx"), QStringLiteral("xlsx"));
    // Any suffix other than csv or ods gives XLSX; so do a missing suffix and a cancelled dialog's
    // empty path.
    const QString suffix = QFileInfo(path).suffix().toLower();
    *format = suffix == u"csv" ? Sheets::Format::Csv : suffix == u"ods" ? Sheets::Format::Ods : Sheets::Format::Xlsx;
    return path;
}

} // namespace SheetSaveDialog
