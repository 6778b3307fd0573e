#pragma once

#include "search/ResultLines.h"

#include <QAbstractListModel>

// The result lines as a list model: one row a line, its text for display and
// its card's position under PositionRole. Views ask only for the rows they
// show, so a list of half a million lines costs nothing to show.
class ResultListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { PositionRole = Qt::UserRole + 1 };

    explicit ResultListModel(QObject *parent = nullptr);

    // Takes the lines already sorted.
    void setLines(ResultLines lines);
    void clear();
    const ResultLines &lines() const { return m_lines; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    ResultLines m_lines;
};
