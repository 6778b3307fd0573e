#pragma once

#include "overview/CollectionFigures.h"

#include <QDialog>
#include <QString>

#include <memory>

class QModelIndex;
class QTableView;

namespace OverviewModels {
class CardsModel;
class GroupsModel;
class UnreadModel;
} // namespace OverviewModels

namespace Ui {
class OverviewWindow;
}

// The collection at a glance: the open catalog's figures and values, the
// cards whose value cannot be read, the cards by country, decade and
// catalogue as tables and charts, and every card in a table sorted by any
// column. The catalog is read once, on a worker, as the window opens; a
// double click on a card hands it to the catalog window.
class OverviewWindow : public QDialog
{
    Q_OBJECT

public:
    OverviewWindow(QWidget *opener, const QString &catalogFile, const QString &catalogName);
    ~OverviewWindow() override;

    const CollectionFigures &figures() const { return m_figures; }

signals:
    // A card was double-clicked: its position and its result line as read
    // now; the window closes.
    void cardChosen(qint64 position, const QString &line);
    // cmdGuida was clicked: the opener shows the overview's help topic.
    void helpRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // Reads the catalog with progress; false when it cannot be read or the
    // user stopped it.
    bool readCatalog();
    void showFigures();
    void setUpTable(QTableView *table);
    void sortCards(int column, Qt::SortOrder order);
    void openCard(const QModelIndex &index);
    void cmdAlbumClick();
    void cmdStampaClick();
    void cmdSalvaClick();
    void updateHint(QWidget *under);

    std::unique_ptr<Ui::OverviewWindow> ui;
    QString m_catalogFile;
    QString m_catalogName;
    CollectionFigures m_figures;
    OverviewModels::UnreadModel *m_unread;
    OverviewModels::GroupsModel *m_countries;
    OverviewModels::GroupsModel *m_decades;
    OverviewModels::GroupsModel *m_catalogues;
    OverviewModels::CardsModel *m_cards;
};
