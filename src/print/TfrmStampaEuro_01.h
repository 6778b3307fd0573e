#pragma once

#include "print/CardPrintWindow.h"

#include <memory>

namespace Ui {
class TfrmStampaEuro_01;
}

// Fills the card page with the catalog window's card and prints it through the desktop's print dialog.
class TfrmStampaEuro_01 : public CardPrintWindow
{
    Q_OBJECT

public:
    TfrmStampaEuro_01(QWidget *catalogWindow, const CardSheet &sheet);
    ~TfrmStampaEuro_01() override;

protected:
    bool output(const Report &report) override;

private:
    std::unique_ptr<Ui::TfrmStampaEuro_01> ui;
};
