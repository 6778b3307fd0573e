#pragma once

#include "print/CardReport.h"

#include <QDialog>
#include <QImage>

class QAbstractButton;
class QLabel;
class Report;

// What the print and print-preview windows share: a small fixed window over
// the catalog window with "Annulla" and an action button that fills the card
// page, prints or previews it, and closes the window.
class CardPrintWindow : public QDialog
{
    Q_OBJECT

protected:
    CardPrintWindow(QWidget *catalogWindow, const CardSheet &sheet);

    // Once the form is set up.
    void setUpCardWindow(QLabel *imgLogo, QLabel *imgTemp, QAbstractButton *btnAnnulla, QAbstractButton *btnStampa);
    // The last step: print or preview the prepared page.
    // False when the window stays open: the output failed.
    virtual bool output(const Report &report) = 0;

    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void btnAnnullaClick();
    void btnStampaClick();

    CardSheet m_sheet;
    QLabel *m_imgLogo = nullptr;
    QLabel *m_imgTemp = nullptr;
    // The copy of the card photo made when the window was shown.
    CardPhoto m_photo;
};
