/*
 * Serves a ResultLineStore to Qt views as a flat list, fetching a row's text and card position
 * only when asked.
 */
#include "search/ResultLineModel.h"

ResultLineModel::ResultLineModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void ResultLineModel::setLines(ResultLineStore lines)
{
    // A whole reset, since the new lines replace the old ones outright.
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void ResultLineModel::clear()
{
    setLines(ResultLineStore());
}

int ResultLineModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so any valid parent has zero rows.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ResultLineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.text(index.row());
    case PositionRole:
        return m_lines.position(index.row());
    default:
        return {};
    }
}
