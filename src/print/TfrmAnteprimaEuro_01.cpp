/*
 * A card print window whose output shows the filled card report in the print preview rather than
 * printing it, while the base class wires up the form.
 */
#include "print/TfrmAnteprimaEuro_01.h"

#include "ui_TfrmAnteprimaEuro_01.h"

#include "print/Report.h"

TfrmAnteprimaEuro_01::TfrmAnteprimaEuro_01(QWidget *catalogWindow, const CardSheet &sheet)
    : CardPrintWindow(catalogWindow, sheet)
    , ui(std::make_unique<Ui::TfrmAnteprimaEuro_01>())
{
    ui->setupUi(this);
    setUpCardWindow(ui->imgLogo, ui->imgTemp, ui->btnAnnulla, ui->btnStampa);
}

TfrmAnteprimaEuro_01::~TfrmAnteprimaEuro_01() = default;

bool TfrmAnteprimaEuro_01::output(const Report &report)
{
    report.showPreview(this);
    return true;
}
