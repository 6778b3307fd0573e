#include "app/TfrmPassword.h"

#include "ui_TfrmPassword.h"

TfrmPassword::TfrmPassword(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmPassword>())
{
    ui->setupUi(this);
}

TfrmPassword::~TfrmPassword() = default;
