#pragma once

#include <QString>

#include <functional>

class CatalogGridModel;
class QIODevice;

// The export file: an HTML table with the markup spreadsheet programs read as
// a worksheet, in Windows-1252, all on one line with no line break anywhere.
// The head names the sheet and heads 26 columns; each grid row becomes one
// table row of its 26 field cells (the position column is left out).
//
// Cell texts are trimmed and have "&", "<" and ">" written as entities, so a
// spreadsheet program reads back the very text of the card ("Cartolina <rara>
// & bella" would otherwise lose its "<rara>", and a "</table>" in a note would
// end the sheet).
namespace ExportSheet {

QString fileName(); // "Archivio_Francobolli.xls"
QString filePath(); // in the program folder

// Rows written so far and rows in all; false stops the writing.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Writes the whole file. Stops at the first write the device refuses, or
// when `progress` says so, and returns false; what the device took until
// then stays there.
bool write(QIODevice &device, const CatalogGridModel &grid, const Progress &progress = {});

// The file's own column heads and widths, Descrizione (0) to Mancolista (25).
QString columnHeader(int index);
int columnWidth(int index);

} // namespace ExportSheet
