#pragma once

#include "overview/AlbumCard.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// The cards an album page prints, chosen and ordered: every card, the want
// list's (CardScan::isWanted), or those whose Stato emittente, Descrizione,
// Catalogo or Serie hold a text (A-Z equal to a-z, as the search looks).
// They come grouped by country, then by period, each in natural order
// (NaturalOrder: "Italia" and "ITALIA " are one group, spelled on every card
// as its first printed card spells it; cards without a country or period
// come after the others), and in natural catalogue order within a group, cards without
// a catalogue number last. Read on the record bytes, a chunk of cards at a
// time; texts are decoded only for the chosen cards.
class AlbumCards
{
public:
    enum class Choice { All, WantList, Containing };

    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Reads every card of the catalog at `path` and keeps the chosen ones
    // (with Containing, those that hold `text`; an empty text holds in none).
    // False, with no cards, when the file cannot be read or `progress`
    // (cards read of the catalog's count) says stop.
    bool read(const QString &path, Choice choice, const QString &text = QString(), const Progress &progress = {});

    const QList<AlbumCard> &cards() const { return m_cards; }

private:
    enum Column { Nazione, Periodo, Catalogo, Quotazione, Anno, ColumnCount };
    struct Row
    {
        qint64 position;
        QByteArray cells; // the trimmed fields back to back
        std::array<quint8, ColumnCount> lengths;
        const char *cell(int column, int *length) const;
    };
    static Row rowOf(const char *record, qint64 position);
    static bool chosen(const char *record, Choice choice, const QByteArray &needle);
    void finish(std::vector<Row> &rows);

    QList<AlbumCard> m_cards;
};
