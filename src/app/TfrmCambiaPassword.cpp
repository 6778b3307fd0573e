#include "app/TfrmCambiaPassword.h"

#include "ui_TfrmCambiaPassword.h"

TfrmCambiaPassword::TfrmCambiaPassword(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmCambiaPassword>())
{
    ui->setupUi(this);
}

TfrmCambiaPassword::~TfrmCambiaPassword() = default;
