#pragma once

#include <QString>

// A card as an album page shows it: its photo (found by the card's position)
// and, under it, its catalogue number, value and year. Cards of one country
// and period share a page; the reading that chooses them spells a group's
// country and period alike on every card of it.
struct AlbumCard
{
    qint64 position = 0;
    QString country; // Nazione
    QString period; // Periodo
    QString catalogue; // Catalogo
    QString value; // Quotazione
    QString year; // Anno
};
