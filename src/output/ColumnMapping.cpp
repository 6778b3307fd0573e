/*
 * Keeps, for each column of a sheet, the card field it feeds, with at most one column per field.
 * guess() fills it from a header by comparing simplified names, and setField() lets the user
 * change it while keeping that rule.
 */
#include "output/ColumnMapping.h"

#include "output/CatalogGridModel.h"
#include "output/ExportSheet.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <algorithm>

namespace {

// Lower-case letters and digits only, accented vowels without accent:
// "Rarità:" and "rarita" meet.
QString key(QStringView text)
{
    QString out;
    for (QChar c : Text::lowerAZ(text)) {
        char16_t u = c.unicode();
        // Letters from U+00C0 to U+00FF are decomposed and only their base kept, so "à" counts as
        // "a"; what has no letter base is dropped below.
        if (u >= 0xC0 && u <= 0xFF) {
            const QString base = QString(c).normalized(QString::NormalizationForm_D);
            u = Text::lowerAZ(base.at(0).unicode());
        }
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            out.append(QChar(u));
    }
    return out;
}

QStringList names(int field)
{
    // The three names a field answers to: the export file's header, the grid's header (grid
    // columns run one ahead of the fields) and the stored field's name.
    QStringList out { ExportSheet::columnHeader(field), QString::fromUtf8(CatalogGridModel::column(field + 1).header),
                      QString::fromLatin1(TSchedaFrancobollo::info(TSchedaFrancobollo::Field(field)).name) };
    return out;
}

} // namespace

ColumnMapping::ColumnMapping(int columns)
    : m_fields(columns, None)
{
}

ColumnMapping ColumnMapping::guess(const QStringList &header)
{
    ColumnMapping mapping(int(header.size()));
    for (int column = 0; column < header.size(); ++column) {
        const QString k = key(header[column]);
        if (k.isEmpty())
            continue;
        for (int field = 0; field < FieldCount; ++field) {
            // A field taken by an earlier column is passed over, so of two matching headers only
            // the first is mapped.
            if (mapping.column(field) != None)
                continue;
            const QStringList candidates = names(field);
            const bool match = std::any_of(candidates.begin(), candidates.end(),
                                           [&k](const QString &name) { return key(name) == k; });
            if (match) {
                mapping.m_fields[column] = field;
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

int ColumnMapping::column(int field) const
{
    const qsizetype at = m_fields.indexOf(field);
    // A None field gives None, since indexOf(None) would otherwise find any unmapped column.
    return field == None || at < 0 ? None : int(at);
}

void ColumnMapping::setField(int column, int field)
{
    if (column < 0)
        return;
    if (column >= m_fields.size())
        m_fields.resize(column + 1, None);
    if (field != None) {
        const int before = this->column(field);
        // The field leaves its earlier column, keeping one column per field.
        if (before != None)
            m_fields[before] = None;
    }
    m_fields[column] = field;
}

bool ColumnMapping::isEmpty() const
{
    return std::all_of(m_fields.begin(), m_fields.end(), [](int f) { return f == None; });
}
