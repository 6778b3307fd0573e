#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

// Which card field each column of a sheet fills: one of the 25 text fields
// (0 to 24, Descrizione to Note), the want-list flag (25), or none. A field
// is filled by one column at most. Every question costs the same however
// many columns the sheet has, so a header of a sheet's 16,384 columns is
// mapped as fast as one of 26.
class ColumnMapping
{
public:
    static constexpr int None = -1;
    static constexpr int FieldCount = 26;

    ColumnMapping();
    explicit ColumnMapping(int columns);

    // Columns whose header names a field, by the export file's own header,
    // the export grid's header or the catalog window's caption (case, accents,
    // blanks and punctuation ignored), or by the field's name; the rest none.
    static ColumnMapping guess(const QStringList &header);

    // The field's caption as the user reads it in the lists.
    static QString fieldCaption(int field);

    int columnCount() const { return int(m_fields.size()); }
    int field(int column) const { return column < m_fields.size() ? m_fields[column] : None; }
    int column(int field) const { return field >= 0 && field < FieldCount ? m_columns[size_t(field)] : None; }
    // Maps the column; a column that filled the field before is left out.
    void setField(int column, int field);
    bool isEmpty() const;

private:
    QList<int> m_fields; // each column's field
    std::array<int, FieldCount> m_columns; // each field's column
};
