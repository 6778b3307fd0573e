#pragma once

#include "output/sheets/Sheet.h"

class TSchedaFrancobollo;

// The cards of a catalog as a sheet: the export file's 26 columns,
// Descrizione to Mancolista, under its own header texts and widths; the
// want-list flag as "Sì" or "No". Attachments are not part of it.
namespace CardRows {

constexpr int ColumnCount = 26;

QList<SheetWriter::Column> columns();
QStringList row(const TSchedaFrancobollo &card);

// Writes the header and one row for every card of the catalog file.
// False, with `error`, when the catalog cannot be read or the writer fails.
bool write(const QString &catalogPath, SheetWriter &writer, const QString &path, QString *error);

} // namespace CardRows
