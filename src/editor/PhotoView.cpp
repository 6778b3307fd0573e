#include "editor/PhotoView.h"

#include <QPainter>

PhotoView::PhotoView(QWidget *parent)
    : QWidget(parent)
{
}

void PhotoView::setPhoto(const CardPhoto &photo)
{
    m_photo = photo;
    update();
}

void PhotoView::paintEvent(QPaintEvent *)
{
    const QImage &image = m_photo.image();
    if (image.isNull())
        return;
    QSize size = image.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
}
