#include "editor/TfrmArchivio_Euro_01.h"

#include "ui_TfrmArchivio_Euro_01.h"

#include "app/FlowWindows.h"
#include "app/TfrmAvvio.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QCloseEvent>

TfrmArchivio_Euro_01::TfrmArchivio_Euro_01(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmArchivio_Euro_01>())
{
    ui->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    connect(ui->cmdEsci, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::cmdEsciClick);
}

TfrmArchivio_Euro_01::~TfrmArchivio_Euro_01() = default;

void TfrmArchivio_Euro_01::setCatalog(const QString &filePath, const QString &name)
{
    ui->lblFile->setText(filePath);
    ui->lblNome->setText(name);
}

QString TfrmArchivio_Euro_01::catalogFile() const { return Text::trimmed(ui->lblFile->text()); }
QString TfrmArchivio_Euro_01::catalogName() const { return Text::trimmed(ui->lblNome->text()); }
QString TfrmArchivio_Euro_01::position() const { return Text::trimmed(ui->lblPosizione->text()); }

void TfrmArchivio_Euro_01::loadRecord(const TSchedaFrancobollo &, qint64 position)
{
    ui->lblPosizione->setText(QString::number(position));
}

void TfrmArchivio_Euro_01::readCard(TSchedaFrancobollo &) const {}

void TfrmArchivio_Euro_01::clearCard()
{
    ui->lblPosizione->clear();
}

void TfrmArchivio_Euro_01::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        clearCard();
}

void TfrmArchivio_Euro_01::closeEvent(QCloseEvent *event)
{
    event->ignore();
    FlowWindows::switchTo(this, FlowWindows::instance()->avvio());
}

void TfrmArchivio_Euro_01::cmdEsciClick()
{
    close();
}
