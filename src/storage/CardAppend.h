#pragma once

#include <QtGlobal>

#include <functional>

class CatalogFile;
class TSchedaFrancobollo;

namespace CardAppend {

// Appends `number` cards after the last whole card of a catalog opened for
// writing (so under the writer lock), `card(i, buffer)` filling the i-th of
// them. All or nothing: when a write fails, the file is put back to the
// length and the bytes it had before, an incomplete tail included. Returns
// the position of the first new card, or 0 on failure.
qint64 appendAll(CatalogFile &file, qint64 number, const std::function<void(qint64, TSchedaFrancobollo &)> &card);

} // namespace CardAppend
