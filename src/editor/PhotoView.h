#pragma once

#include "storage/CardPhoto.h"

#include <QImage>
#include <QWidget>

#include <atomic>
#include <memory>

// Shows a card picture scaled to fit, proportions kept, centred; a small
// picture is enlarged. A picture read from a file is decoded at the size the
// view shows it, on a worker thread, so a large photo never holds up the
// window; until it is ready the view goes on showing what it showed.
// Decoding runs on PictureReader's own thread; a decode the view no longer
// wants is skipped or its result dropped.
class PhotoView : public QWidget
{
    Q_OBJECT

public:
    explicit PhotoView(QWidget *parent = nullptr);

    // A stock picture of the program (an SVG resource) drawn on white at `size`.
    static QImage stockPicture(const QString &resource, const QSize &size);

    const CardPhoto &photo() const { return m_photo; }
    void setPhoto(const CardPhoto &photo);

    // What the view paints, decoded at about its own size: while a picture
    // is being decoded, still the one before it; null when it did not decode.
    const QImage &shownImage() const { return m_shown; }
    bool isDecoding() const { return m_scheduled || m_decoding; }

signals:
    // A left click on the view.
    void clicked();
    // The picture set last turned out not to decode.
    void undecodable();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The size to decode at for the view's present size.
    QSize wantedSize() const;
    // Decodes once the view is visible and its size settled; coalesces calls.
    void scheduleDecode();
    void decode();

    CardPhoto m_photo;
    QImage m_shown;
    QSize m_requested;
    // Shared with the decodes under way, which give up once it has moved on.
    std::shared_ptr<std::atomic<quint64>> m_generation = std::make_shared<std::atomic<quint64>>(0);
    bool m_scheduled = false;
    bool m_decoding = false;
};
