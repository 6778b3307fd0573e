#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which card field each column of a sheet fills: one of the 25 text fields
// (0 to 24, Descrizione to Note), the want-list flag (25), or none. A field
// is filled by one column at most.
class ColumnMapping
{
public:
    static constexpr int None = -1;
    static constexpr int FieldCount = 26;

    ColumnMapping() = default;
    explicit ColumnMapping(int columns);

    // Columns whose header names a field, by the export file's own header,
    // the export grid's header or the catalog window's caption (case, accents,
    // blanks and punctuation ignored), or by the field's name; the rest none.
    static ColumnMapping guess(const QStringList &header);

    // The field's caption as the user reads it in the lists.
    static QString fieldCaption(int field);

    int columnCount() const { return int(m_fields.size()); }
    int field(int column) const { return column < m_fields.size() ? m_fields[column] : None; }
    int column(int field) const;
    // Maps the column; a column that filled the field before is left out.
    void setField(int column, int field);
    bool isEmpty() const;

private:
    QList<int> m_fields;
};
