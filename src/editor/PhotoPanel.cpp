/*
 * Wires the catalog window's picture view and its five buttons to the picture on screen, and moves
 * that picture to and from the photo store. Every picture reaches the screen through the view's
 * setPhoto: a file read by CardPhoto::fromFile, an image the program made, or a copy of the blank
 * picture kept on the hidden view. The store is used only by load, when a card is shown, and by
 * save, when the card is saved. The buttons change only the picture on screen.
 */
#include "editor/PhotoPanel.h"

#include "desktop/CallerTag.h"
#include "editor/PhotoFiles.h"
#include "editor/PhotoView.h"
#include "editor/TfrmWebCam.h"
#include "editor/TfrmZoom.h"
#include "storage/CardPhoto.h"
#include "storage/PhotoStore.h"

#include <QAbstractButton>

PhotoPanel::PhotoPanel(QWidget *window, const Controls &controls)
    : QObject(window)
    , m_window(window)
    , m_controls(controls)
{
    // The blank picture is 308 by 308 pixels on white; showBlank copies it from this hidden view,
    // so it has to be in place before the first showBlank just below.
    m_controls.blank->setPhoto(
        CardPhoto(PhotoView::stockPicture(QStringLiteral(":/editor/bianco.svg"), QSize(308, 308))));
    // The panel starts on the blank picture rather than on an empty view.
    showBlank();
    // A file whose header read well but whose pixels do not decode.
    connect(m_controls.photo, &PhotoView::undecodable, this, &PhotoPanel::showBlank);

    connect(m_controls.load, &QAbstractButton::clicked, this, &PhotoPanel::btnCaricaFotoClick);
    connect(m_controls.saveCopy, &QAbstractButton::clicked, this, &PhotoPanel::btnSalvaFotoClick);
    connect(m_controls.clear, &QAbstractButton::clicked, this, &PhotoPanel::showBlank);
    connect(m_controls.zoom, &QAbstractButton::clicked, this, &PhotoPanel::btnZoomFotoClick);
    connect(m_controls.webcam, &QAbstractButton::clicked, this, &PhotoPanel::btnWebcamClick);
}

const CardPhoto &PhotoPanel::photo() const
{
    return m_controls.photo->photo();
}

bool PhotoPanel::setFromFile(const QString &path)
{
    const std::optional<CardPhoto> picture = CardPhoto::fromFile(path);
    if (!picture)
        return false;
    m_controls.photo->setPhoto(*picture);
    return true;
}

void PhotoPanel::setImage(const QImage &image)
{
    m_controls.photo->setPhoto(CardPhoto(image));
}

void PhotoPanel::showBlank()
{
    m_controls.photo->setPhoto(m_controls.blank->photo());
}

void PhotoPanel::load(const QString &catalogName, const QString &position)
{
    if (PhotoStore::ensureFolder()) {
        const QString path = PhotoStore::filePath(catalogName, position);
        // A photo file that is missing or does not read makes fromFile return nothing and falls
        // through to the blank picture, as does a store folder that cannot be made.
        if (const std::optional<CardPhoto> picture = CardPhoto::fromFile(path, PhotoStore::folder())) {
            m_controls.photo->setPhoto(*picture);
            return;
        }
    }
    showBlank();
}

bool PhotoPanel::save(const QString &catalogName, qint64 position) const
{
    // The && stops before any encoding when the folder cannot be made. The position becomes the
    // same text that load receives, so card 12 is written and read under filePath(name, "12").
    return PhotoStore::ensureFolder() && photo().saveJpeg(PhotoStore::filePath(catalogName, QString::number(position)));
}

void PhotoPanel::btnCaricaFotoClick()
{
    const QString path = PhotoFiles::askPictureToLoad(m_window);
    if (path.isEmpty())
        return;
    // A chosen file that does not read leaves the blank picture on screen, where setFromFile alone
    // would keep the old one.
    if (!setFromFile(path))
        showBlank();
}

void PhotoPanel::btnSalvaFotoClick()
{
    PhotoFiles::saveCopy(m_window, photo());
}

void PhotoPanel::btnZoomFotoClick()
{
    TfrmZoom zoom(m_window);
    zoom.setPhoto(photo());
    zoom.exec();
}

// An imported frame is a picture of the program's own: saving the card
// encodes it as JPEG at the camera's resolution.
void PhotoPanel::btnWebcamClick()
{
    // The dialog is modal and each imported frame reaches setImage while it runs; the connection
    // ends when the window is destroyed at the end of this method.
    TfrmWebCam window(m_window);
    window.setCallerTag(CallerTag::catalogWindow());
    connect(&window, &TfrmWebCam::photoImported, this, &PhotoPanel::setImage);
    window.exec();
}
