#pragma once

#include "sheets/Sheet.h"

#include <memory>

// The formats the import reads and the export writes.
namespace Sheets {

enum class Format { Csv, Ods, Xlsx };

// A reader for the file, chosen by its content (a zip archive with a
// workbook is XLSX, another ODS; an OLE2 compound file is an Excel 97-2003
// workbook; an HTML file is the program's own export file, whatever its
// name; anything else CSV), not yet opened.
std::unique_ptr<SheetReader> readerFor(const QString &path);

std::unique_ptr<SheetWriter> writer(Format format);
QString suffix(Format format); // "csv", "ods", "xlsx"

// What "Salva come…" offers and does: the save dialog's filter, XLSX first;
// the format a chosen name asks for by its extension (XLSX unless it ends in
// .csv or .ods, in any case); and what the user reads when a file could not
// be written.
QString saveFilter();
Format formatOf(const QString &path);
QString saveFailure();

} // namespace Sheets
