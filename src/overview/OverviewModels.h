#pragma once

#include "overview/CollectionFigures.h"
#include "overview/OverviewRows.h"

#include <QAbstractTableModel>

// The overview window's tables. Each row that stands for a card gives its
// position under PositionRole.
namespace OverviewModels {

enum Role { PositionRole = Qt::UserRole + 1 };

// A breakdown: the group, its cards, the value of its cards in the
// collection.
class GroupsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    GroupsModel(const QString &groupHeader, QObject *parent = nullptr);
    void setGroups(const QList<CollectionFigures::Group> &groups);
    const QList<CollectionFigures::Group> &groups() const { return m_groups; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString m_groupHeader;
    QList<CollectionFigures::Group> m_groups;
};

// The cards whose Quotazione gives no amount in euro.
class UnreadModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit UnreadModel(QObject *parent = nullptr);
    void setCards(const QList<CollectionFigures::Unread> &cards);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<CollectionFigures::Unread> m_cards;
};

// Every card, sortable by any column (OverviewRows::sort).
class CardsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CardsModel(QObject *parent = nullptr);
    void setRows(OverviewRows rows);
    const OverviewRows &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order) override;
    // The rows in an order worked out beforehand (OverviewRows::sortedOrder).
    void setOrder(std::vector<quint32> order);

private:
    OverviewRows m_rows;
};

} // namespace OverviewModels
