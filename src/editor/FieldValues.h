#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <optional>

// The values the cards of a catalog already hold in the fields whose values
// repeat from card to card (issuing state, printer, colours, perforation,
// designer, series, place kept, owner and the like), for suggesting them
// while the user types. The description, the picture and the notes are
// each card's own and are not gathered.
//
// The scan works on the record bytes: values are counted as stored
// (trimmed), and only the values kept are decoded.
namespace FieldValues {

// Per field in record order: its distinct values, the most used first, ties
// in alphabetical order with A-Z folded; empty for a field not gathered.
using Values = std::array<QStringList, TSchedaFrancobollo::TextFieldCount>;

// At most this many values are kept for a field, the most used.
constexpr int MaxPerField = 10000;

bool isGathered(TSchedaFrancobollo::Field field);

// Reads the whole catalog file; a missing file holds no values and is not
// created. Nothing when the file cannot be read, or when `stop` turns true
// meanwhile (it is looked at between chunks of cards).
std::optional<Values> gather(const QString &catalogPath, const std::atomic_bool *stop = nullptr);

} // namespace FieldValues
