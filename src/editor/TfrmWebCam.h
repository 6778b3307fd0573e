#pragma once

#include <QDialog>
#include <QImage>

#include <memory>

class FrameSource;

namespace Ui {
class TfrmWebCam;
}

// Takes the card's photo with the camera: switch it on and off, watch the
// live picture, capture a frame, save it to a file, import it into the card.
// Only its own buttons close it, and the camera goes off whenever it closes.
class TfrmWebCam : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmWebCam(QWidget *catalogWindow);
    ~TfrmWebCam() override;

    // The opener's tag into lblMemory: a photo goes back only to the catalog window.
    void setCallerTag(const QString &tag);

    void done(int result) override;

signals:
    // The captured picture, at the camera's resolution.
    void photoImported(const QImage &picture);

private:
    void btnAccendiClick();
    void btnSpegniClick();
    void camCameraSampleBufferReady();
    void btnCatturaClick();
    void btnSalvaFotogrammaClick();
    void btnImportaFotoClick();
    void btnCloseClick();

    std::unique_ptr<Ui::TfrmWebCam> ui;
    std::unique_ptr<FrameSource> m_camera;
};
