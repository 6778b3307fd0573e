#include "app/TfrmAvvio.h"

#include "ui_TfrmAvvio.h"

TfrmAvvio::TfrmAvvio(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmAvvio>())
{
    ui->setupUi(this);
}

TfrmAvvio::~TfrmAvvio() = default;
