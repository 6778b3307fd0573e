/*
 * The information window shows the maker's address as a link. Clicking the link or its picture
 * opens the mail program with a prepared subject and body.
 */
#include "app/TfrmInfo.h"

#include "ui_TfrmInfo.h"

#include "VelbanoConfig.h"
#include "app/LinkPair.h"
#include "desktop/ButtonKeys.h"
#include "desktop/TMisc.h"
#include "desktop/WindowFrame.h"

TfrmInfo::TfrmInfo(QWidget *opener)
    : QDialog(opener)
    , ui(std::make_unique<Ui::TfrmInfo>())
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    WindowFrame::centreOnScreen(this);
    ui->lnkWeb->setText(QString::fromUtf8(VelbanoConfig::MakerEmail));
    // Resized to the new text, so the link label fits the address.
    ui->lnkWeb->adjustSize();
    ui->lblDescrizione->setText(QStringLiteral(
        "<p style=\"font-size:22px; font-weight:bold\">Velbano</p>"
        "<p>Il catalogo dei francobolli per collezionisti e studiosi di filatelia.</p>"
        "<p>Schede con la foto di ogni francobollo, ricerca per uno o più criteri, mancolista, stampa delle "
        "schede, esportazione in Microsoft Excel e slide show delle collezioni.</p>"
        "<p>Per informazioni, suggerimenti o segnalazioni scrivere all'indirizzo riportato in basso.</p>"));
    // The link label and the imgEmail picture start the same e-mail.
    LinkPair::attach(ui->lnkWeb, ui->imgEmail, [this] { lnkWebClick(); });
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &TfrmInfo::btnChiudiClick);
    ButtonKeys::escapeCloses(this, ui->btnChiudi);
}

TfrmInfo::~TfrmInfo() = default;

// Nothing is percent-encoded: the mail program takes blanks and accented
// letters as they are.
QString TfrmInfo::mailCommand()
{
    // The whole mailto URL, subject and body included, is wrapped in a single pair of double
    // quotes.
    return QStringLiteral("\"mailto:") + QString::fromUtf8(VelbanoConfig::MakerEmail)
        + QStringLiteral("?subject=Software Velbano&body=Salve, desidererei avere le seguenti informazioni sul "
                         "software in oggetto:\"");
}

void TfrmInfo::lnkWebClick()
{
    TMisc::Open(mailCommand());
}

void TfrmInfo::btnChiudiClick()
{
    close();
}
