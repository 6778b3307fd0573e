#pragma once

#include "search/CardListWindow.h"

#include <memory>

class WantListRows;

namespace Ui {
class TfrmMancolista_Euro_01;
}

// The want list: the sorted result lines of the cards still wanted, find in
// list, and a double-click that hands a card back to the catalog window.
// The list for a stamp fair, read afresh from the catalog, prints in
// catalogue order through the preview, or goes to a spreadsheet file.
class TfrmMancolista_Euro_01 : public CardListWindow
{
    Q_OBJECT

public:
    TfrmMancolista_Euro_01(QWidget *catalogWindow, const QString &catalogFile);
    ~TfrmMancolista_Euro_01() override;

protected:
    void FormShow() override;
    void lstRecordsDblClick() override;
    void btnStampaClick();
    void btnStampaFieraClick();
    void btnSalvaFieraClick();

private:
    // Reads the wanted cards on a worker, with the progress window. False
    // when there is nothing to go on with: the user stopped the reading, the
    // catalog could not be read, or no card is wanted (`emptyText` says so).
    bool readFairList(WantListRows &rows, const QString &emptyText);
    QString catalogName() const;

    std::unique_ptr<Ui::TfrmMancolista_Euro_01> ui;
};
