#pragma once

#include <QString>
#include <Qt>

#include <memory>
#include <vector>

// The overview's table of every card: the fields it shows, kept as the
// card's Windows-1252 bytes in blocks that never move, so half a million
// cards cost about their texts, and sorted by any column without decoding.
// Texts are decoded only for the rows a view asks for.
class OverviewRows
{
public:
    enum Column { Catalogo, Nazione, Anno, Periodo, Serie, Descrizione, Quotazione, Mancolista, ColumnCount };
    static QString header(int column);

    OverviewRows();
    ~OverviewRows();
    OverviewRows(OverviewRows &&) noexcept;
    OverviewRows &operator=(OverviewRows &&) noexcept;

    // Adds the row of a card (its 3284 bytes) at `position`.
    void append(const char *record, qint64 position);
    // Adds the rows of `other` after these, taking over its blocks.
    void appendAll(OverviewRows &&other);
    qsizetype size() const { return qsizetype(m_rows.size()); }

    // Catalogo and Anno in natural order ("SAS 2" before "SAS 13"),
    // Quotazione by its amount in euro (other texts after every amount),
    // the rest by their bytes with A-Z equal to a-z. Rows equal in the column
    // keep the order of the file, whichever the direction.
    void sort(int column, Qt::SortOrder order);
    // The same in two steps: the order worked out (reading the rows only, so
    // on any thread while views read them), then put in place.
    std::vector<quint32> sortedOrder(int column, Qt::SortOrder order) const;
    void setOrder(std::vector<quint32> order);

    // Rows count in sorted order (the file's order before any sort).
    QString text(qsizetype row, int column) const;
    qint64 position(qsizetype row) const;

private:
    const char *row(qsizetype index) const;
    const char *cell(const char *row, int column, int *length) const;

    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used;
    std::vector<const char *> m_rows; // the file's order
    std::vector<quint32> m_order; // rows in sorted order; empty until sorted
};
