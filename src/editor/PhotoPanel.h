#pragma once

#include <QObject>

class CardPhoto;
class PhotoView;
class QAbstractButton;
class QImage;
class QWidget;

// The catalog window's picture and the buttons under it: load a picture from
// a file, save a copy of it, clear it, zoom it, take one with the webcam.
// These act on the picture on screen only; the photo store is read when a
// card is shown and written when the card is saved.
class PhotoPanel : public QObject
{
public:
    struct Controls
    {
        PhotoView *photo; // imgFoto
        PhotoView *blank; // imgBianco: hidden, it holds the blank picture
        QAbstractButton *load; // btnCaricaFoto
        QAbstractButton *saveCopy; // btnSalvaFoto
        QAbstractButton *clear; // btnCancFoto
        QAbstractButton *zoom; // btnZoomFoto
        QAbstractButton *webcam; // btnWebcam
    };

    // `window`: the catalog window, the parent of the dialogs opened here.
    PhotoPanel(QWidget *window, const Controls &controls);

    // The picture on screen.
    const CardPhoto &photo() const;
    // Shows the picture of a file (a JPEG keeps its bytes). False, and the
    // picture stays, when the file cannot be read or decoded.
    bool setFromFile(const QString &path);
    // Shows a picture made or changed by the program; saving encodes it.
    void setImage(const QImage &image);
    void showBlank();

    // Shows the photo the store holds for the card at `position` of the
    // catalog, or the blank picture when there is none.
    void load(const QString &catalogName, const QString &position);
    // Writes the picture on screen into the store as the photo of the card
    // at `position`; false when it could not be written.
    bool save(const QString &catalogName, qint64 position) const;

private:
    void btnCaricaFotoClick();
    void btnSalvaFotoClick();
    void btnZoomFotoClick();
    void btnWebcamClick();

    QWidget *m_window;
    Controls m_controls;
};
