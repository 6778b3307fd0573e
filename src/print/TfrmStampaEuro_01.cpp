#include "print/TfrmStampaEuro_01.h"

#include "ui_TfrmStampaEuro_01.h"

#include "desktop/MessageBox.h"
#include "print/Report.h"

TfrmStampaEuro_01::TfrmStampaEuro_01(QWidget *catalogWindow, const CardSheet &sheet)
    : CardPrintWindow(catalogWindow, sheet)
    , ui(std::make_unique<Ui::TfrmStampaEuro_01>())
{
    ui->setupUi(this);
    setUpCardWindow(ui->imgLogo, ui->imgTemp, ui->btnAnnulla, ui->btnStampa);
}

TfrmStampaEuro_01::~TfrmStampaEuro_01() = default;

// A cancelled print dialog prints nothing; the window closes all the same.
// A print that cannot be made shows its own text, and the window stays.
bool TfrmStampaEuro_01::output(const Report &report)
{
    QString failure;
    report.print(this, &failure);
    if (failure.isEmpty())
        return true;
    MessageBox::errorReport(this, failure);
    return false;
}
