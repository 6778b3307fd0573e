#pragma once

#include <QString>

class TSchedaFrancobollo;

// The fixed-width line that stands for a card in the result lists:
//   Descrizione (50) "  Valore: " Valore (18) "  Stato: " Nazione (22)
//   "  Quotazione: " Quotazione (15) "  Anno: " Anno
// Each field is trimmed, padded with spaces and cut to its width; the year
// keeps its own length, so a card without one ends in "  Anno: ".
namespace ResultLine {

constexpr int FixedLength = 146;
constexpr int MaxLength = FixedLength + 20; // the year holds at most 20 bytes

// Writes the line's Windows-1252 bytes into `out` (MaxLength bytes at least)
// and returns its length.
int build(const char *record, char *out);
QString text(const TSchedaFrancobollo &card);

} // namespace ResultLine
