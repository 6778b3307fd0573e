/*
 * Runs the camera dialog: a FrameSource created with the window sends frames to the live picture,
 * Cattura copies the live picture into the target, and the target is either saved as a file copy
 * or, when the catalog window opened the dialog, sent out through photoImported. Every way out
 * (done(), import, the close button, the destructor) switches the camera off first.
 */
#include "editor/TfrmWebCam.h"

#include "ui_TfrmWebCam.h"

#include "desktop/ButtonKeys.h"
#include "desktop/CallerTag.h"
#include "desktop/Camera.h"
#include "desktop/WindowFrame.h"
#include "editor/PhotoFiles.h"
#include "storage/Text.h"

namespace {
// The size at which the stock waiting and camera pictures are drawn.
const QSize kPictureSize(366, 274);
} // namespace

TfrmWebCam::TfrmWebCam(QWidget *catalogWindow)
    : QDialog(catalogWindow)
    , ui(std::make_unique<Ui::TfrmWebCam>())
    , m_camera(FrameSource::create())
{
    ui->setupUi(this);
    WindowFrame::makeFixed(this, QSize(807, 405));
    // Centres the dialog on its opener: a rectangle the dialog's size is centred on the catalog
    // window and its top-left becomes the position. Without an opener the window system places it.
    if (catalogWindow) {
        QRect place(QPoint(0, 0), size());
        place.moveCenter(catalogWindow->geometry().center());
        move(place.topLeft());
    }
    // One waiting picture fills both the live area and imgBianco until a frame arrives.
    const CardPhoto webcam(PhotoView::stockPicture(QStringLiteral(":/editor/webcam_attesa.svg"), kPictureSize));
    ui->imgCamera->setPhoto(webcam);
    ui->imgBianco->setPhoto(webcam);
    ui->imgTarget->setPhoto(
        CardPhoto(PhotoView::stockPicture(QStringLiteral(":/editor/fotocamera.svg"), kPictureSize)));

    connect(m_camera.get(), &FrameSource::frameReady, this, &TfrmWebCam::camCameraSampleBufferReady);
    connect(ui->btnAccendi, &QAbstractButton::clicked, this, &TfrmWebCam::btnAccendiClick);
    connect(ui->btnSpegni, &QAbstractButton::clicked, this, &TfrmWebCam::btnSpegniClick);
    connect(ui->btnCattura, &QAbstractButton::clicked, this, &TfrmWebCam::btnCatturaClick);
    connect(ui->btnSalvaFotogramma, &QAbstractButton::clicked, this, &TfrmWebCam::btnSalvaFotogrammaClick);
    connect(ui->btnImportaFoto, &QAbstractButton::clicked, this, &TfrmWebCam::btnImportaFotoClick);
    connect(ui->btnClose, &QAbstractButton::clicked, this, &TfrmWebCam::btnCloseClick);
    ButtonKeys::escapeCloses(this, ui->btnClose);
}

TfrmWebCam::~TfrmWebCam()
{
    // Covers a dialog destroyed without passing through done(), so the camera is not left on.
    m_camera->switchOff();
}

void TfrmWebCam::setCallerTag(const QString &tag)
{
    ui->lblMemory->setText(tag);
}

// However the window goes (Escape included), the camera goes off first.
void TfrmWebCam::done(int result)
{
    m_camera->switchOff();
    QDialog::done(result);
}

void TfrmWebCam::btnAccendiClick()
{
    m_camera->switchOn();
}

void TfrmWebCam::btnSpegniClick()
{
    m_camera->switchOff();
}

// The live picture: the newest frame, at its own size. The last one stays
// once the camera is off.
void TfrmWebCam::camCameraSampleBufferReady()
{
    // A null frame leaves the picture on screen as it was.
    const QImage frame = m_camera->takeFrame();
    if (!frame.isNull())
        ui->imgCamera->setPhoto(CardPhoto(frame));
}

void TfrmWebCam::btnCatturaClick()
{
    // Copies whatever the live area holds, so before the first frame it captures the waiting
    // picture.
    ui->imgTarget->setPhoto(ui->imgCamera->photo());
}

// The camera keeps running and the window stays open.
void TfrmWebCam::btnSalvaFotogrammaClick()
{
    PhotoFiles::saveCopy(this, ui->imgTarget->photo());
}

void TfrmWebCam::btnImportaFotoClick()
{
    m_camera->switchOff();
    // The camera goes off even when the import is refused. For any opener other than the catalog
    // window the click does nothing more and the dialog stays open.
    if (Text::trimmed(ui->lblMemory->text()) != CallerTag::catalogWindow())
        return;
    emit photoImported(ui->imgTarget->photo().image());
    accept();
}

void TfrmWebCam::btnCloseClick()
{
    m_camera->switchOff();
    reject();
}
