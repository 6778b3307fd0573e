/*
 * Shows the zoom dialog maximised with the normal title-bar buttons. When the program shows it,
 * the photo area is laid over the container. A click on the photo, or a left-button release on the
 * container around it, closes the dialog.
 */
#include "editor/TfrmZoom.h"

#include "ui_TfrmZoom.h"

#include "desktop/WindowFrame.h"

#include <QMouseEvent>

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
    // Only a show the program asked for refits the photo area; a spontaneous show from the window
    // system does not.
    if (!event->spontaneous())
        FormShow();
}

void TfrmZoom::FormShow()
{
    WindowFrame::fillWithPhotoArea(ui->panContainer, ui->imgFoto);
}

bool TfrmZoom::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release counts; other buttons and events go on to the dialog's default
    // handling.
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
