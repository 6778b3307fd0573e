#include "app/TfrmGuida.h"

#include "ui_TfrmGuida.h"

#include "app/LinkPair.h"
#include "desktop/ButtonKeys.h"
#include "desktop/TMisc.h"
#include "desktop/WindowFrame.h"
#include "storage/ProgramFolder.h"

#include <QFile>

namespace {
const QString kManual = QStringLiteral("Guida.pdf");
}

TfrmGuida::TfrmGuida(QWidget *opener)
    : QDialog(opener)
    , ui(std::make_unique<Ui::TfrmGuida>())
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    WindowFrame::centreOnScreen(this);
    // The form has the client size; shown, the window measures 676 x 598
    // with its frame, and the panel stays in the middle of what is left.
    WindowFrame::setOuterSize(this, QSize(676, 598));
    WindowFrame::keepCentred(ui->panGuida);
    LinkPair::attach(ui->lnkWeb, ui->imgPDF, [this] { lnkWebClick(); });
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &TfrmGuida::btnChiudiClick);
    ButtonKeys::escapeCloses(this, ui->btnChiudi);
}

TfrmGuida::~TfrmGuida() = default;

void TfrmGuida::setTopic(const QString &title, const QString &body)
{
    ui->lblTitolo->setText(title);
    ui->lblTitolo->adjustSize();
    ui->txtGuida->setPlainText(body);
}

void TfrmGuida::open(QWidget *opener, HelpTopics::Topic topic)
{
    TfrmGuida window(opener);
    window.setTopic(HelpTopics::title(topic), HelpTopics::body(topic));
    window.exec();
}

// The manual belongs to the installation; without it nothing happens, rather
// than a viewer complaining about a file that is not there.
void TfrmGuida::lnkWebClick()
{
    const QString manual = ProgramFolder::path() + kManual;
    if (QFile::exists(manual))
        TMisc::Open(QLatin1Char('"') + manual + QLatin1Char('"'));
}

void TfrmGuida::btnChiudiClick()
{
    close();
}
