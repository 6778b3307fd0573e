#pragma once

#include <QString>

// A card's Quotazione as collectors type it, read as an amount in euro:
// "€ 12,50", "12,50 €", "12,50", "1.200", "1.200,00 €", "EUR 3", "12.50",
// "12,-". The comma is the decimal mark and the point groups thousands, as an
// Italian writes them ("1.200" is one thousand two hundred); a point is the
// decimal mark only where one or two digits follow it and no comma is there
// ("12.50"). An amount in lire ("L. 500", "Lire 500", "500 lire") and any
// other text are no amount in euro: the overview counts them apart.
namespace QuoteValue {

enum class Kind { Empty, Euro, Lire, Unreadable };

struct Reading
{
    Kind kind = Kind::Empty;
    qint64 cents = 0; // for Euro
};

// The field's Windows-1252 bytes, untrimmed.
Reading read(const char *bytes, int length);
Reading read(const QString &text);

// "1.200,50 €", as the overview shows an amount.
QString format(qint64 cents);

} // namespace QuoteValue
