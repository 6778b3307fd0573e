#pragma once

#include "exchange/ColumnMapping.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CatalogFile;
class SheetReader;
class TSchedaFrancobollo;

// Rows of a sheet turned into cards: each row is checked as it comes and
// kept as the Windows-1252 bytes of its 26 fields, so 100,000 cards take
// little more than their texts. Nothing reaches a catalog until append().
//
// What stops the import is a problem (a text too long, a character the
// archive cannot hold, a want-list value neither yes nor no); what was read
// right but the collector should know is a note (a cell of a UTF-8 file
// read as Windows-1252, a text cut to its field). Both are counted; the
// first kKept of each are kept, as many as the window lists. A cell the
// same as the one above it in its column is not checked again, so a row
// repeated a million times costs one check and a million counts.
class CardImport
{
public:
    struct Problem
    {
        enum Kind {
            TooLong,
            NotWindows1252,
            NotYesNo,
            // Notes.
            NotUtf8,
            Cut
        };
        qint64 row; // in the sheet, the header being row 1
        int column; // 0-based
        Kind kind;
        // The cell, trimmed, up to its first hundred characters; for
        // NotWindows1252 the characters the archive cannot hold.
        QString value;
        int limit; // the field's capacity, for TooLong and Cut
        // The cell's length: in the archive's bytes for TooLong, in
        // characters for Cut.
        qsizetype length;

        static bool isNote(Kind kind) { return kind >= NotUtf8; }
    };
    static constexpr int kKept = 1000;

    // `cutLongTexts`: a text longer than its field keeps its first bytes,
    // a note instead of a problem.
    CardImport(const ColumnMapping &mapping, bool cutLongTexts);

    // One data row of the sheet; a row whose mapped cells are all empty is
    // no card and is left out. `strayColumns`: the cells the reader read
    // with bytes of another encoding (SheetReader::cellsWithStrayBytes), a
    // note in a mapped column.
    void addRow(qint64 sheetRow, const QStringList &cells, const QList<int> &strayColumns = {});

    // The first kKept problems, and how many there are.
    const QList<Problem> &problems() const { return m_problems; }
    qint64 problemCount() const { return m_problemCount; }
    // The first kKept notes, and how many there are.
    const QList<Problem> &notes() const { return m_notes; }
    qint64 noteCount() const { return m_noteCount; }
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

    // A row a sheet repeats to its end that is no card: blanks, or a lone
    // want-list value such as "No" copied down a column. read() and
    // readHeader() give it to the reader (SheetReader::setFillerRow).
    static bool holdsNoCard(const QStringList &cells);
    // The problem as the import window lists it.
    static QString describe(const Problem &problem, const QString &columnHeader);

private:
    // The last cell checked for a field, and what its check found.
    struct Checked
    {
        bool valid = false;
        QString text; // trimmed
        QByteArray bytes; // as the card holds them
        unsigned kinds = 0; // a bit for each Problem::Kind
        qsizetype length = 0; // for TooLong or Cut
    };

    const Checked &checkCell(qint64 sheetRow, int column, int field, QStringView value, bool stray);
    void check(int field, QStringView value, Checked &checked) const;
    void found(qint64 sheetRow, int column, Problem::Kind kind, QStringView value, int field, qsizetype length);
    void putField(int field, QByteArrayView bytes);
    void keepRow();

    ColumnMapping m_mapping;
    bool m_cut;
    QList<Problem> m_problems;
    QList<Problem> m_notes;
    qint64 m_problemCount = 0;
    qint64 m_noteCount = 0;
    std::array<Checked, ColumnMapping::FieldCount> m_checked;
    // Each card's 26 fields one after the other in a block of a megabyte (a
    // card holds at most 26 * 255 bytes); their lengths in m_lengths.
    static constexpr size_t kBlock = 1 << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    size_t m_blockUsed = kBlock;
    std::vector<const char *> m_cards;
    std::vector<unsigned char> m_lengths; // 26 a card
    // The row being added: each field's bytes go to m_row as its cell comes,
    // in the sheet's order of columns; m_spans say where, in the order of
    // fields. m_row only grows: m_used is the row's length in it.
    struct Span
    {
        qsizetype from = 0;
        qsizetype length = 0;
    };
    std::vector<char> m_row;
    qsizetype m_used = 0;
    std::array<Span, ColumnMapping::FieldCount> m_spans {};
};
