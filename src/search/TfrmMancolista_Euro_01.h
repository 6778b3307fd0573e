#pragma once

#include "search/CardListWindow.h"

#include <memory>

namespace Ui {
class TfrmMancolista_Euro_01;
}

// The want list: the sorted result lines of the cards still wanted, find in
// list, and a double-click that hands a card back to the catalog window.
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

private:
    std::unique_ptr<Ui::TfrmMancolista_Euro_01> ui;
};
