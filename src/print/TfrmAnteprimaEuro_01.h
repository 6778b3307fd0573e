#pragma once

#include "print/CardPrintWindow.h"

#include <memory>

namespace Ui {
class TfrmAnteprimaEuro_01;
}

// Fills the card page with the catalog window's card and shows it in the print preview, from which it may be printed.
class TfrmAnteprimaEuro_01 : public CardPrintWindow
{
    Q_OBJECT

public:
    TfrmAnteprimaEuro_01(QWidget *catalogWindow, const CardSheet &sheet);
    ~TfrmAnteprimaEuro_01() override;

protected:
    bool output(const Report &report) override;

private:
    std::unique_ptr<Ui::TfrmAnteprimaEuro_01> ui;
};
