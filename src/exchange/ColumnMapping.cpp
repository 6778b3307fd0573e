/*
 * Maps sheet columns to card fields in both directions: m_fields gives each column's field and
 * m_columns each field's column. setField() keeps the two in step, so a field has at most one
 * column. guess() reduces each header text to a key and looks it up in a table built once from the
 * export file's headers, the grid's headers and the fields' names.
 */
#include "exchange/ColumnMapping.h"

#include "exchange/CatalogGridModel.h"
#include "exchange/ExportSheet.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QHash>

#include <algorithm>

namespace {

// Lower-case letters and digits only, accented vowels without accent:
// "Rarità:" and "rarita" meet.
QString key(QStringView text)
{
    QString out;
    for (QChar c : Text::lowerAZ(text)) {
        char16_t u = c.unicode();
        // Only code points 0xC0 to 0xFF are decomposed, and the first character of the decomposed
        // form is kept, so "à" becomes "a". Anything outside a to z and 0 to 9 is then dropped.
        if (u >= 0xC0 && u <= 0xFF) {
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            u = Text::lowerAZ(base.at(0).unicode());
        }
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            out.append(QChar(u));
    }
    return out;
}

// Each key a header may have, with the fields it names in their order: the
// export file's header, the export grid's header, the field's name.
const QHash<QString, QList<int>> &fieldsByKey()
{
    // The table is built on first use and then shared by every call.
    static const QHash<QString, QList<int>> fields = [] {
        QHash<QString, QList<int>> out;
        for (int field = 0; field < ColumnMapping::FieldCount; ++field) {
            const QString names[] {
                ExportSheet::columnHeader(field), QString::fromUtf8(CatalogGridModel::column(field + 1).header),
                QString::fromLatin1(TSchedaFrancobollo::info(TSchedaFrancobollo::Field(field)).name)
            };
            for (const QString &name : names) {
                // Several fields may share a key; each is listed once, in field order, so guess()
                // can give a later column with the same header the next free field.
                QList<int> &named = out[key(name)];
                if (!named.contains(field))
                    named.append(field);
            }
        }
        return out;
    }();
    return fields;
}

} // namespace

ColumnMapping::ColumnMapping()
{
    m_columns.fill(None);
}

ColumnMapping::ColumnMapping(int columns)
    : m_fields(columns, None)
{
    m_columns.fill(None);
}

ColumnMapping ColumnMapping::guess(const QStringList &header)
{
    const QHash<QString, QList<int>> &byKey = fieldsByKey();
    ColumnMapping mapping(int(header.size()));
    for (int column = 0; column < header.size(); ++column) {
        // A header that reduces to nothing, such as "--", names no field.
        const QString k = key(header[column]);
        if (k.isEmpty())
            continue;
        const auto named = byKey.constFind(k);
        if (named == byKey.cend())
            continue;
        // The first field the header names that no column before took.
        for (int field : *named) {
            if (mapping.column(field) == None) {
                mapping.setField(column, field);
                break;
            }
        }
    }
    return mapping;
}

QString ColumnMapping::fieldCaption(int field)
{
    return QString::fromUtf8(CatalogGridModel::column(field + 1).header);
}

void ColumnMapping::setField(int column, int field)
{
    if (column < 0 || field < None || field >= FieldCount)
        return;
    // A column past the end grows the list, and the new columns map to none.
    if (column >= m_fields.size())
        m_fields.resize(column + 1, None);
    // The column's old field is freed first, and the new field is taken from any other column.
    // Mapping column 3 to field 0 while column 1 holds it leaves column 1 with none, so both
    // arrays keep agreeing.
    if (const int before = m_fields[column]; before != None)
        m_columns[size_t(before)] = None;
    if (field != None) {
        if (const int other = m_columns[size_t(field)]; other != None)
            m_fields[other] = None;
        m_columns[size_t(field)] = column;
    }
    m_fields[column] = field;
}

bool ColumnMapping::isEmpty() const
{
    // The check runs over the 26 fields, not the sheet's columns, so it costs the same for any
    // width.
    return std::all_of(m_columns.begin(), m_columns.end(), [](int c) { return c == None; });
}
