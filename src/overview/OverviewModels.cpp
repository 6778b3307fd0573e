/*
 * Three flat Qt table models over the overview's data: GroupsModel shows a breakdown's groups,
 * UnreadModel the cards whose quote yields no euro amount, CardsModel every card's row from
 * OverviewRows. Each replaces its whole content inside a model reset, so attached views re-read
 * everything. The two card tables give a card's position under PositionRole.
 */
#include "overview/OverviewModels.h"

#include "overview/QuoteValue.h"

#include "desktop/Formats.h"

namespace OverviewModels {
namespace {

// Used for the count and value columns of a breakdown and the position column of the unread table.
QVariant rightAligned()
{
    return QVariant(Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

GroupsModel::GroupsModel(const QString &groupHeader, QObject *parent)
    : QAbstractTableModel(parent)
    , m_groupHeader(groupHeader)
{
}

void GroupsModel::setGroups(const QList<CollectionFigures::Group> &groups)
{
    // The list is replaced whole, so a reset rather than row signals; views drop their old rows
    // and selection.
    beginResetModel();
    m_groups = groups;
    endResetModel();
}

int GroupsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent would be a row's child, which a flat table never has.
    return parent.isValid() ? 0 : int(m_groups.size());
}

int GroupsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant GroupsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const CollectionFigures::Group &group = m_groups[index.row()];
    // Alignment is asked under its own role, so it is answered before the display check.
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return rightAligned();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return group.label;
    case 1:
        // Counts and cents are formatted only here; the raw numbers stay available through
        // groups().
        return Formats::count(group.cards);
    default:
        return QuoteValue::format(group.cents);
    }
}

QVariant GroupsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return m_groupHeader;
    case 1:
        return QStringLiteral("Schede");
    default:
        return QStringLiteral("Valore");
    }
}

UnreadModel::UnreadModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void UnreadModel::setCards(const QList<CollectionFigures::Unread> &cards)
{
    beginResetModel();
    m_cards = cards;
    endResetModel();
}

int UnreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cards.size());
}

int UnreadModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant UnreadModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const CollectionFigures::Unread &card = m_cards[index.row()];
    // Answered for every column, so the card can be found from any cell of its row.
    if (role == PositionRole)
        return card.position;
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return rightAligned();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case 0:
        return card.position;
    case 1:
        return card.description;
    case 2:
        return card.quotazione;
    default:
        // The fourth column tells why the card's value was not added.
        return card.lire ? QStringLiteral("in lire") : QStringLiteral("senza un importo");
    }
}

QVariant UnreadModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const names[] = { "Posizione", "Descrizione", "Quotazione", "Motivo" };
    return QString::fromLatin1(names[section]);
}

CardsModel::CardsModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void CardsModel::setRows(OverviewRows rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CardsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CardsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : OverviewRows::ColumnCount;
}

QVariant CardsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The position follows the current order, since OverviewRows maps the index through it.
    if (role == PositionRole)
        return m_rows.position(index.row());
    if (role == Qt::DisplayRole)
        return m_rows.text(index.row(), index.column());
    return {};
}

QVariant CardsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return OverviewRows::header(section);
}

void CardsModel::setOrder(std::vector<quint32> order)
{
    // Every displayed row may move, so the order is applied inside a reset.
    beginResetModel();
    m_rows.setOrder(std::move(order));
    endResetModel();
}

void CardsModel::sort(int column, Qt::SortOrder order)
{
    // Columns outside the table leave the current order as it is.
    if (column < 0 || column >= OverviewRows::ColumnCount)
        return;
    beginResetModel();
    m_rows.sort(column, order);
    endResetModel();
}

} // namespace OverviewModels
