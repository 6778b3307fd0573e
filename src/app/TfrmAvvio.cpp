/*
 * The launcher window. Each button either emits a signal that the owner acts on (create, open,
 * backup, restore, exit) or itself opens a modal help, info or credits dialog. Each time the
 * window is shown it reads again when the last backup was made and restyles that line. Closing it
 * by any means emits exitRequested.
 */
#include "app/TfrmAvvio.h"

#include "ui_TfrmAvvio.h"

#include "VelbanoConfig.h"
#include "app/LastBackup.h"
#include "app/TfrmGuida.h"
#include "app/TfrmInfo.h"
#include "app/TfrmSplash.h"
#include "desktop/ButtonKeys.h"
#include "desktop/Clock.h"
#include "desktop/SvgPicture.h"
#include "desktop/TMisc.h"
#include "desktop/WindowFrame.h"
#include "storage/ProgramFolder.h"

#include <QCloseEvent>
#include <QPainter>
#include <QStyle>
#include <QUrl>

namespace {
// The credit strip names the installation's own web address.
QIcon siteStrip(const QSize &size)
{
    // Only the host part of the configured address goes on the strip; a click opens the full
    // address.
    const QString host = QUrl(QString::fromUtf8(VelbanoConfig::MakerSite)).host();
    // Sized to the button's icon size and filled transparent, so only the rendered picture shows.
    QPixmap strip(size);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    // The host is HTML-escaped because it replaces "@SITE@" inside the SVG markup before
    // rendering.
    SvgPicture::render(painter, QStringLiteral(":/shell/sito.svg"), {}, "@SITE@", host.toHtmlEscaped().toUtf8());
    return QIcon(strip);
}
} // namespace

TfrmAvvio::TfrmAvvio(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmAvvio>())
{
    ui->setupUi(this);
    WindowFrame::makeMaximised(this);
    connect(ui->imgAnagrafica, &QAbstractButton::clicked, this, &TfrmAvvio::imgAnagraficaClick);
    // The picture and the button of each side lead to the same slot.
    connect(ui->btnAnagrafica, &QAbstractButton::clicked, this, &TfrmAvvio::imgAnagraficaClick);
    connect(ui->imgPratiche, &QAbstractButton::clicked, this, &TfrmAvvio::imgPraticheClick);
    connect(ui->btnPratiche, &QAbstractButton::clicked, this, &TfrmAvvio::imgPraticheClick);
    connect(ui->imgSito, &QAbstractButton::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(ui->imgEsci, &QAbstractButton::clicked, this, &TfrmAvvio::imgEsciClick);
    ui->imgSito->setIcon(siteStrip(ui->imgSito->iconSize()));
    connect(ui->imgInfo, &QAbstractButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(ui->imgGuida, &QAbstractButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(ui->imgCopyright, &QAbstractButton::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(ui->cmdCopia, &QAbstractButton::clicked, this, &TfrmAvvio::cmdCopiaClick);
    connect(ui->cmdRipristina, &QAbstractButton::clicked, this, &TfrmAvvio::cmdRipristinaClick);
    ButtonKeys::attach(this, { { QKeySequence(Qt::Key_F1), ui->imgGuida } });
}

TfrmAvvio::~TfrmAvvio() = default;

void TfrmAvvio::closeEvent(QCloseEvent *event)
{
    // The event is accepted, so the window closes as well as emitting exitRequested.
    event->accept();
    emit exitRequested();
}

void TfrmAvvio::showEvent(QShowEvent *event)
{
    // Refreshed before the base handling, so the line is current when the window appears.
    refreshLastBackup();
    QWidget::showEvent(event);
}

void TfrmAvvio::refreshLastBackup()
{
    const std::optional<LastBackup::Made> made = LastBackup::read(ProgramFolder::path());
    const QDateTime now = Clock::now();
    ui->lblUltimaCopia->setText(LastBackup::line(made, now));
    // The "vecchia" property carries whether the last backup is old, for the style sheet to select
    // on.
    ui->lblUltimaCopia->setProperty("vecchia", LastBackup::isOld(made, now));
    // The style sheet reads the property only when the label is polished again.
    ui->lblUltimaCopia->style()->unpolish(ui->lblUltimaCopia);
    ui->lblUltimaCopia->style()->polish(ui->lblUltimaCopia);
}

void TfrmAvvio::imgAnagraficaClick()
{
    emit createCatalogRequested();
}

void TfrmAvvio::imgPraticheClick()
{
    emit openCatalogRequested();
}

void TfrmAvvio::imgSitoClick()
{
    TMisc::Open(QString::fromUtf8(VelbanoConfig::MakerSite));
}

void TfrmAvvio::imgInfoClick()
{
    // A modal dialog on the stack, destroyed as soon as exec returns; the credits window below
    // works the same way.
    TfrmInfo window(this);
    window.exec();
}

void TfrmAvvio::imgGuidaClick()
{
    TfrmGuida::open(this, HelpTopics::Topic::Panoramica);
}

void TfrmAvvio::imgCopyrightClick()
{
    TfrmSplash window(this);
    window.exec();
}

void TfrmAvvio::imgEsciClick()
{
    emit exitRequested();
}

void TfrmAvvio::cmdCopiaClick()
{
    emit backupRequested();
}

void TfrmAvvio::cmdRipristinaClick()
{
    emit restoreRequested();
}
