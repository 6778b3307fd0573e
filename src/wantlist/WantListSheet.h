#pragma once

#include "sheets/Sheet.h"

#include <functional>

class WantListRows;

// The want list for a fair as a sheet: a header row with the printed list's
// column names, then one row a wanted card in catalogue order.
namespace WantListSheet {

QList<SheetWriter::Column> columns();

// Writes the header and every row of `rows` to `path`. False, with `error`,
// when the writer fails. `progress`, when given, hears the rows written of
// all every so often and returns false to stop: the writer is then left
// unfinished, so nothing appears at `path`, and `error` stays empty.
bool write(const WantListRows &rows, SheetWriter &writer, const QString &path, QString *error,
           const std::function<bool(qint64 done, qint64 total)> &progress = {});

} // namespace WantListSheet
