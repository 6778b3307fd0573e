#pragma once

#include "output/sheets/Sheets.h"

#include <QString>

class QWidget;

// "Salva come…" for a spreadsheet file: the desktop's save dialog over the
// three formats the writers know, XLSX first.
namespace SheetSaveDialog {

// The path the user chose for `fileName` (given without its extension),
// with its format; an empty path when the user cancelled.
QString ask(QWidget *parent, const QString &caption, const QString &fileName, Sheets::Format *format);

} // namespace SheetSaveDialog
