#pragma once

#include "search/CardScan.h"

#include <QList>
#include <QString>

#include <functional>

class OverviewRows;

// What the overview window shows of a catalog, read in one pass over its
// cards' bytes. Values come from Quotazione (QuoteValue): the collection's
// value counts the cards not in the want list, the want list's value the
// cards in it; lire and texts that hold no amount are added to neither and
// listed, so the collector can mend them.
struct CollectionFigures
{
    // A group of a breakdown: its cards, and the value of those of them in
    // the collection.
    struct Group
    {
        QString label;
        qint64 cards = 0;
        qint64 cents = 0;
    };

    // A card whose Quotazione gives no amount in euro.
    struct Unread
    {
        qint64 position = 0;
        QString description;
        QString quotazione;
        bool lire = false;
    };

    qint64 cards = 0;
    qint64 wanted = 0;
    qint64 withPhoto = 0;
    qint64 collectionCents = 0;
    qint64 wantedCents = 0;
    qint64 withoutValue = 0; // Quotazione empty
    qint64 lire = 0;
    QList<Unread> unread; // lire and texts without an amount, in the file's order

    // By Stato emittente (A-Z equal to a-z, blanks ignored; the first
    // spelling names the group), most cards first; by decade of Anno, oldest
    // first; by the catalogue the Catalogo starts with, in kCatalogues' order
    // then the others. Groups without cards are left out.
    QList<Group> byCountry;
    QList<Group> byDecade;
    QList<Group> byCatalogue;

    // The catalogues collectors cite, by the first three letters of the
    // Catalogo ("SAS 140", "Sassone 140" and "sas140" are SAS).
    static const QStringList &catalogues();

    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Reads every card of the catalog at `path` and the photo folder's
    // photos of `catalogName`, adding each card's row to `rows` when given.
    // False when the file cannot be read or `progress` says stop. A catalog
    // of `splitCards` cards or more is read in two halves at once, as the
    // search reads it.
    static bool read(const QString &path, const QString &catalogName, CollectionFigures &figures, OverviewRows *rows,
                     const Progress &progress = {}, qint64 splitCards = CardScan::SplitCards);
};
