#include "editor/TfrmZoom.h"

#include "ui_TfrmZoom.h"

#include "desktop/WindowFrame.h"

#include <QMouseEvent>
#include <QScreen>

TfrmZoom::TfrmZoom(QWidget *catalogWindow)
    : QDialog(catalogWindow)
    , ui(std::make_unique<Ui::TfrmZoom>())
{
    ui->setupUi(this);
    // The ordinary frame with its title-bar buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    WindowFrame::makeMaximised(this);
    ui->panContainer->installEventFilter(this);
    connect(ui->imgFoto, &PhotoView::clicked, this, &TfrmZoom::imgFotoClick);
}

TfrmZoom::~TfrmZoom() = default;

void TfrmZoom::setPhoto(const CardPhoto &photo)
{
    ui->imgFoto->setPhoto(photo);
}

void TfrmZoom::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

// The photo area takes the screen less room for the frame and the taskbar:
// 1860 x 990 on a 1920 x 1080 screen.
void TfrmZoom::FormShow()
{
    const QSize screen = this->screen()->size();
    const QSize area(screen.width() - 60, screen.height() - 90);
    ui->panContainer->resize(area);
    ui->imgFoto->setGeometry(QRect(QPoint(0, 0), area));
    WindowFrame::keepCentred(ui->panContainer);
}

bool TfrmZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->panContainer && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        panContainerClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmZoom::imgFotoClick()
{
    close();
}

void TfrmZoom::panContainerClick()
{
    close();
}
