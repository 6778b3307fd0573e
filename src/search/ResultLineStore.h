#pragma once

#include "search/ResultLine.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The result lines of one search or want list, each with the position of its
// card. Lines are kept as Windows-1252 bytes in fixed slots allocated in
// blocks, so half a million lines cost about 90 MB and growing never copies
// what is there. Texts are decoded only for the rows a view asks for.
class ResultLineStore
{
public:
    ResultLineStore();
    ~ResultLineStore();
    ResultLineStore(ResultLineStore &&) noexcept;
    ResultLineStore &operator=(ResultLineStore &&) noexcept;

    // Adds the result line of a card.
    void append(const char *record, qint64 position);
    // Adds the lines of `other` after these, taking over its storage as it is
    // instead of copying the lines.
    void appendAll(ResultLineStore &&other);
    void clear();

    qsizetype size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }

    // Puts the lines in ascending order of their text, A-Z equal to a-z and
    // every other character by its code. Lines equal but for the case of A-Z
    // keep a fixed order (by code, then by position).
    void sort();

    // Rows count in the order after sort() (in adding order before it).
    QString text(qsizetype row) const;
    qint64 position(qsizetype row) const;

    // True when the row's text, with A-Z folded, holds `needle` (see
    // RecordBytes::foldedNeedle()).
    bool contains(qsizetype row, const QByteArray &needle) const;

private:
    struct Entry;
    struct SortKey;
    // Lines taken over by appendAll() start in a block of their own, so from
    // that line on, the slots are offset; slots always grow with the adding
    // order.
    struct Segment
    {
        qsizetype line;
        qsizetype slot;
    };
    const Entry &entry(qsizetype row) const;
    qsizetype slotIndex(qsizetype line) const;
    Entry &slot(qsizetype index);
    const Entry &slot(qsizetype index) const;
    void sortRange(SortKey *begin, SortKey *end, int from);

    std::vector<std::unique_ptr<Entry[]>> m_blocks;
    std::vector<Segment> m_segments; // none until appendAll()
    std::vector<quint32> m_order; // slots in sorted order; empty until sorted
    qsizetype m_count = 0;
    qsizetype m_nextSlot = 0;
};

// Find in list: the row to select, or -1. `start` is the row the search starts
// from; it is tested first only when `testStart` is set (a new text starts at
// row 0 and tests it). The search goes on down the list and wraps to the top,
// stopping once it is back at `start`.
qsizetype findInList(const ResultLineStore &lines, QStringView typed, qsizetype start, bool testStart);
