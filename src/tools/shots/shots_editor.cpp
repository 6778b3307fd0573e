// The record editor's windows: the catalog window with a card loaded, the
// photo zoom, the attachments and the webcam windows.
#include "Samples.h"
#include "Shots.h"

#include "desktop/Camera.h"
#include "editor/TfrmAllegaCartella.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "editor/TfrmWebCam.h"
#include "editor/TfrmZoom.h"
#include "storage/CardPhoto.h"

#include <QAbstractButton>
#include <QPainter>
#include <QTimer>

TfrmArchivio_Euro_01 *Shots::catalogWindow()
{
    auto *window = new TfrmArchivio_Euro_01;
    window->setCatalog(Shots::catalogPath(), Shots::catalogName());
    return window;
}

namespace {

using Shots::catalogWindow;

// The catalog window with card 2 loaded.
const bool catalog = Shots::add("catalogo", [] {
    TfrmArchivio_Euro_01 *window = catalogWindow();
    // Showing clears the card: load it once the window is on screen.
    QTimer::singleShot(0, window, [window] { window->loadRecord(Samples::fullCard(), 2); });
    return window;
});

// As the open-catalog window shows it: an empty new card, the blank picture.
const bool newCard = Shots::add("catalogo_nuovo", [] { return catalogWindow(); });

const bool zoom = Shots::add("zoom", [] {
    auto *zoomWindow = new TfrmZoom(catalogWindow());
    zoomWindow->setPhoto(CardPhoto(Samples::picture(1)));
    return zoomWindow;
});

const bool attachments = Shots::add("allega", [] {
    auto *window = new TfrmAllegaCartella(catalogWindow());
    window->setCallerTag(QStringLiteral("euro_01"));
    window->setAttachments(
        { QStringLiteral("certificato_Michelangiolesca.pdf"), QStringLiteral("Certificato di autenticità del perito"),
          QStringLiteral("dentellatura.jpg"), QStringLiteral("Scansione della dentellatura"), QString(), QString() });
    return window;
});

// A camera that shows one still picture, as a webcam would show the stamp
// held before it.
class StillCamera : public FrameSource
{
protected:
    void start() override
    {
        QImage frame(640, 480, QImage::Format_RGB32);
        frame.fill(QColor(0x2B, 0x2B, 0x2B));
        const QImage stamp = Samples::picture(3).scaledToHeight(frame.height(), Qt::SmoothTransformation);
        QPainter(&frame).drawImage((frame.width() - stamp.width()) / 2, 0, stamp);
        deliver(frame);
    }
    void stop() override { }
};

TfrmWebCam *webcamWindow()
{
    FrameSource::setFactory([] { return std::make_unique<StillCamera>(); });
    auto *window = new TfrmWebCam(catalogWindow());
    window->setCallerTag(QStringLiteral("euro_01"));
    return window;
}

// As it opens: the camera off, the stand-by pictures.
const bool webcam = Shots::add("webcam", [] { return webcamWindow(); });

// The camera switched on and a frame captured.
const bool webcamCapture = Shots::add("webcam_cattura", [] {
    TfrmWebCam *window = webcamWindow();
    QTimer::singleShot(0, window, [window] {
        window->findChild<QAbstractButton *>(QStringLiteral("btnAccendi"))->click();
        QTimer::singleShot(100, window,
                           [window] { window->findChild<QAbstractButton *>(QStringLiteral("btnCattura"))->click(); });
    });
    return window;
});

} // namespace
