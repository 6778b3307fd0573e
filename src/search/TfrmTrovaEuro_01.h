#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QDialog>

#include <array>
#include <memory>

class QFrame;
class QLineEdit;
class ResultList;
class TfrmArchivio_Euro_01;

namespace Ui {
class TfrmTrovaEuro_01;
}

// The search window: up to ten criteria, then the sorted list of the matching
// cards, find in list, and a double-click that loads a card into the catalog
// window.
class TfrmTrovaEuro_01 : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTrovaEuro_01(TfrmArchivio_Euro_01 *catalogWindow);
    ~TfrmTrovaEuro_01() override;

    // The catalog window's find command: a fresh window tagged "euro_01",
    // shown modally and destroyed once closed.
    static void openFrom(TfrmArchivio_Euro_01 *catalogWindow);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Criterion
    {
        QLineEdit *edit;
        QFrame *highlight;
        TSchedaFrancobollo::Field field;
    };

    void FormShow();
    void FormClose();
    void criterionEnter(int index);
    void criterionExit(int index);
    void criterionKeyDown(int index);
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnTrovaClick();
    void txtTrovaKeyDown();
    void lstRecordsDblClick();

    std::unique_ptr<Ui::TfrmTrovaEuro_01> ui;
    TfrmArchivio_Euro_01 *m_catalogWindow;
    ResultList *m_list;
    std::array<Criterion, 10> m_criteria;
    // The previous find text of every search window, emptied on each showing.
    static QString s_lastFindText;
};
