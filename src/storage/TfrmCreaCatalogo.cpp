/*
 * Builds the Designer form onto this widget; the form lives as long as the widget through ui.
 */
#include "storage/TfrmCreaCatalogo.h"

#include "ui_TfrmCreaCatalogo.h"

TfrmCreaCatalogo::TfrmCreaCatalogo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmCreaCatalogo>())
{
    ui->setupUi(this);
}

TfrmCreaCatalogo::~TfrmCreaCatalogo() = default;
