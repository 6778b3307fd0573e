#pragma once

// Catalogue numbers and years in the order a collector reads them: runs of
// digits compare as numbers, everything else byte by byte with A-Z equal to
// a-z, so "SAS 2" < "SAS 13" < "SAS 140" < "SAS 140a" < "UNI 1" and "987" <
// "1950". Blanks at both ends do not count.
namespace NaturalOrder {

// Negative, zero or positive as `a` comes before, with or after `b`
// (Windows-1252 bytes).
int compare(const char *a, int aLength, const char *b, int bLength);

} // namespace NaturalOrder
