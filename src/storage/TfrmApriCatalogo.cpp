/*
 * Builds the Designer form onto this widget; the form lives as long as the widget through ui.
 */
#include "storage/TfrmApriCatalogo.h"

#include "ui_TfrmApriCatalogo.h"

TfrmApriCatalogo::TfrmApriCatalogo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmApriCatalogo>())
{
    ui->setupUi(this);
}

TfrmApriCatalogo::~TfrmApriCatalogo() = default;
