#pragma once

#include "search/ResultLineStore.h"

#include <QAbstractListModel>

// The result lines as a list model: one row a line, its text for display and
// its card's position under PositionRole. Views ask only for the rows they
// show, so a list of half a million lines costs nothing to show.
class ResultLineModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { PositionRole = Qt::UserRole + 1 };

    explicit ResultLineModel(QObject *parent = nullptr);

    // Takes the lines already sorted.
    void setLines(ResultLineStore lines);
    void clear();
    const ResultLineStore &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    ResultLineStore m_lines;
};
