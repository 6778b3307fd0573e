#pragma once

#include "search/CardListWindow.h"
#include "storage/TSchedaFrancobollo.h"

#include <array>
#include <memory>

class QFrame;

namespace Ui {
class TfrmTrovaEuro_01;
}

// The search window: up to ten criteria, then the sorted list of the matching
// cards, find in list, and a double-click that hands a card back to the
// catalog window when it tagged the window as its own.
class TfrmTrovaEuro_01 : public CardListWindow
{
    Q_OBJECT

public:
    TfrmTrovaEuro_01(QWidget *catalogWindow, const QString &catalogFile);
    ~TfrmTrovaEuro_01() override;

    // The opener's tag, kept in the hidden lblMemory.
    void setCallerTag(const QString &tag);

protected:
    void FormShow() override;
    void FormClose() override;
    void lstRecordsDblClick() override;
    void btnStampaClick();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Criterion
    {
        QLineEdit *edit;
        QFrame *highlight;
        TSchedaFrancobollo::Field field;
    };

    // The like handlers of the ten criteria edits, by their place in the
    // criteria order.
    void criterionEnter(int index);
    void criterionExit(int index);
    void criterionKeyDown(int index);
    void btnCercaMouseDown();
    void btnCercaClick();

    std::unique_ptr<Ui::TfrmTrovaEuro_01> ui;
    std::array<Criterion, 10> m_criteria;
};
