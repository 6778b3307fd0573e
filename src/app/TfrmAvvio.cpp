#include "app/TfrmAvvio.h"

#include "ui_TfrmAvvio.h"

#include "app/FlowWindows.h"
#include "desktop/Formats.h"
#include "desktop/OpenURL.h"
#include "desktop/WindowFrame.h"
#include "storage/TfrmApriCatalogo.h"
#include "storage/TfrmCreaCatalogo.h"

#include <QCloseEvent>

namespace {
const QString kMakerSite = QStringLiteral("https://www.velbano.it");
}

TfrmAvvio::TfrmAvvio(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmAvvio>())
{
    ui->setupUi(this);
    Formats::applyProcessWide();
    WindowFrame::makeMaximised(this);
    connect(ui->imgAnagrafica, &QAbstractButton::clicked, this, &TfrmAvvio::imgAnagraficaClick);
    connect(ui->btnAnagrafica, &QAbstractButton::clicked, this, &TfrmAvvio::imgAnagraficaClick);
    connect(ui->imgPratiche, &QAbstractButton::clicked, this, &TfrmAvvio::imgPraticheClick);
    connect(ui->btnPratiche, &QAbstractButton::clicked, this, &TfrmAvvio::imgPraticheClick);
    connect(ui->imgSito, &QAbstractButton::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(ui->imgEsci, &QAbstractButton::clicked, this, &TfrmAvvio::imgEsciClick);
}

TfrmAvvio::~TfrmAvvio() = default;

void TfrmAvvio::closeEvent(QCloseEvent *event)
{
    event->accept();
    FlowWindows::endProgram();
}

void TfrmAvvio::imgAnagraficaClick()
{
    FlowWindows::switchTo(this, FlowWindows::instance()->creaCatalogo());
}

void TfrmAvvio::imgPraticheClick()
{
    FlowWindows::switchTo(this, FlowWindows::instance()->apriCatalogo());
}

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(kMakerSite);
}

void TfrmAvvio::imgEsciClick()
{
    FlowWindows::endProgram();
}
