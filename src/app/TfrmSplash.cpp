/*
 * The credits dialog shows the maker's web address as a link and opens it when the link or its
 * picture is clicked.
 */
#include "app/TfrmSplash.h"

#include "ui_TfrmSplash.h"

#include "VelbanoConfig.h"
#include "app/LinkPair.h"
#include "desktop/ButtonKeys.h"
#include "desktop/TMisc.h"
#include "desktop/WindowFrame.h"

// Centred on its opener, the launcher, as a dialog is by default.
TfrmSplash::TfrmSplash(QWidget *opener)
    : QDialog(opener)
    , ui(std::make_unique<Ui::TfrmSplash>())
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    ui->lnkWeb->setText(QString::fromUtf8(VelbanoConfig::MakerSite));
    // Resized to the address, so the link label is as wide as its text.
    ui->lnkWeb->adjustSize();
    LinkPair::attach(ui->lnkWeb, ui->imgWeb, [this] { lnkWebClick(); });
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &TfrmSplash::btnChiudiClick);
    ButtonKeys::escapeCloses(this, ui->btnChiudi);
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::lnkWebClick()
{
    TMisc::Open(QString::fromUtf8(VelbanoConfig::MakerSite));
}

void TfrmSplash::btnChiudiClick()
{
    close();
}
