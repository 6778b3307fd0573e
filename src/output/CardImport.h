#pragma once

#include "output/ColumnMapping.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CatalogFile;
class SheetReader;
class TSchedaFrancobollo;

// Rows of a sheet turned into cards: each row is checked as it comes and
// kept as the Windows-1252 bytes of its 26 fields, so 100,000 cards take
// little more than their texts. Nothing reaches a catalog until append().
class CardImport
{
public:
    struct Problem
    {
        enum Kind { TooLong, NotWindows1252, NotYesNo, NotUtf8 };
        qint64 row; // in the sheet, the header being row 1
        int column; // 0-based
        Kind kind;
        // The cell, trimmed, up to its first hundred characters; for
        // NotWindows1252 the characters the archive cannot hold.
        QString value;
        int limit; // the field's capacity, for TooLong
        qsizetype length; // the cell's length in the archive's bytes, for TooLong
    };

    // `cutLongTexts`: a text longer than its field keeps its first bytes
    // instead of being a problem.
    CardImport(const ColumnMapping &mapping, bool cutLongTexts);

    // One data row of the sheet; a row whose mapped cells are all empty is
    // no card and is left out. `strayColumns`: the cells the reader read
    // with bytes of another encoding (SheetReader::cellsWithStrayBytes), a
    // problem in a mapped column.
    void addRow(qint64 sheetRow, const QStringList &cells, const QList<int> &strayColumns = {});

    const QList<Problem> &problems() const { return m_problems; }
    qint64 cardCount() const { return qint64(m_cards.size()); }
    void card(qint64 index, TSchedaFrancobollo &card) const;

    // Reads the sheet from the reader's current row: the header, then every
    // row after it. `progress`, when given, hears the rows read so far every
    // so often and returns false to stop. False when the reader failed
    // (its errorString()), the sheet has no header or the reading stopped.
    bool read(SheetReader &reader, const std::function<bool(qint64 rows)> &progress = {});

    // Appends every card to the catalog opened for writing, all or nothing;
    // returns the first new position, or 0 when nothing was added.
    qint64 append(CatalogFile &catalog) const;

    // Reads up to the first row with some text, the sheet's header; its row
    // number in the sheet, or 0 when the sheet has none.
    static qint64 readHeader(SheetReader &reader, QStringList &header);

    // "Sì", "si", "x", "1", "vero"... give true; "No", "0", empty... false.
    static std::optional<bool> yesNo(QStringView text);
    // The problem as the import window lists it.
    static QString describe(const Problem &problem, const QString &columnHeader);

private:
    ColumnMapping m_mapping;
    bool m_cut;
    QList<Problem> m_problems;
    // Each card's 26 fields one after the other in a block of a megabyte (a
    // card holds at most 26 * 255 bytes); their lengths in m_lengths.
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = kBlock;
    std::vector<const char *> m_cards;
    std::vector<unsigned char> m_lengths; // 26 a card
    std::vector<char> m_row; // the row being added, its fields in the sheet's order
};
