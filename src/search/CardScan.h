#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

class ResultLineStore;

// Scanning a catalog works on the record bytes: every character is one
// Windows-1252 byte, so folding A-Z is a byte operation and no text is decoded
// unless a card becomes a result line.
namespace CardScan {

// Up to ten search criteria, each a needle looked for in one field.
class Criteria
{
public:
    // The text exactly as typed: it is not trimmed, only A-Z are folded. An
    // empty text, or one with a character Windows-1252 cannot hold, never
    // occurs in any card.
    void add(TSchedaFrancobollo::Field field, const QString &typed);

    // How many criteria are filled once trimmed (a criterion of blanks does
    // not count).
    int threshold() const { return m_threshold; }

    // How many needles occur in their field of the card.
    int matches(const char *record) const;
    // matches(record) >= threshold, looking at no more fields than it needs.
    bool reaches(const char *record, int threshold) const;

private:
    struct Needle
    {
        TSchedaFrancobollo::FieldInfo field;
        QByteArray bytes; // folded Windows-1252; empty never matches
    };
    std::vector<Needle> m_needles; // the criteria that can occur at all
    int m_threshold = 0;
};

// A card is wanted when its want-list field, trimmed, is exactly "Sì".
bool isWantedValue(const char *bytes, int length);
bool isWanted(const char *record);

// Cards read from the file at a time: about 420 KB, few enough to stay in
// the processor's cache while they are looked at, many enough that the
// calls into the system cost little beside the copying.
constexpr qint64 ChunkCards = 128;

// From this many cards on, both halves of the file are read at once, one on
// another thread.
constexpr qint64 SplitCards = 16384;

// Reads every card of the catalog afresh (a missing file is created empty)
// and adds the result line of each card `accept` takes, with its position, in
// file order. False when the file cannot be opened or read (it may shrink
// while it is read); the lines of the cards before the failure stay. A
// catalog of `splitCards` cards or more is read in two halves at once, so
// `accept` may run on two threads.
using Accept = std::function<bool(const char *record)>;
bool scan(const QString &path, const Accept &accept, ResultLineStore &lines, qint64 splitCards = SplitCards);

// The two lists the windows show, sorted: the cards that match at least
// `threshold` criteria, and the wanted cards.
bool search(const QString &path, const Criteria &criteria, int threshold, ResultLineStore &lines,
            qint64 splitCards = SplitCards);
bool wantList(const QString &path, ResultLineStore &lines, qint64 splitCards = SplitCards);

} // namespace CardScan
