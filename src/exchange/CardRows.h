#pragma once

#include "sheets/Sheet.h"

#include <functional>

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
// `progress`, when given, hears the cards written of the catalog's count
// every so often and returns false to stop: the writer is then left
// unfinished, so nothing appears at `path`, and `error` stays empty.
bool write(const QString &catalogPath, SheetWriter &writer, const QString &path, QString *error,
           const std::function<bool(qint64 done, qint64 total)> &progress = {});

} // namespace CardRows
