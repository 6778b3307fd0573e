#include "editor/PhotoView.h"

#include "desktop/SvgPicture.h"
#include "storage/PictureReader.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

PhotoView::PhotoView(QWidget *parent)
    : QWidget(parent)
{
}

QImage PhotoView::stockPicture(const QString &resource, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    SvgPicture::render(painter, resource);
    return image;
}

void PhotoView::setPhoto(const CardPhoto &photo)
{
    m_photo = photo;
    m_requested = QSize();
    ++*m_generation; // a decode still waiting or running is for an older picture
    m_decoding = false;
    scheduleDecode();
}

QSize PhotoView::wantedSize() const
{
    const QSize bound = size() * devicePixelRatioF();
    QSize wanted = m_photo.size();
    if (wanted.width() > bound.width() || wanted.height() > bound.height())
        wanted.scale(bound, Qt::KeepAspectRatio);
    return wanted;
}

void PhotoView::scheduleDecode()
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &PhotoView::decode, Qt::QueuedConnection);
}

void PhotoView::decode()
{
    m_scheduled = false;
    if (!isVisible() || size().isEmpty())
        return; // showEvent or resizeEvent asks again
    const QSize wanted = wantedSize();
    if (m_photo.isNull()) {
        m_shown = QImage();
        update();
        return;
    }
    if (wanted == m_requested)
        return;
    m_requested = wanted;
    const QSize bound = size() * devicePixelRatioF();
    if (!m_photo.hasFileBytes()) {
        // A picture of the program's own is already decoded: scaling is quick.
        m_shown = m_photo.scaledToFit(bound);
        update();
        if (m_shown.isNull())
            emit undecodable();
        return;
    }
    m_decoding = true;
    // A decode for another size of the same picture is as stale as one for
    // another picture.
    const quint64 generation = ++*m_generation;
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != *m_generation)
            return;
        m_decoding = false;
        m_shown = watcher->result();
        update();
        if (m_shown.isNull())
            emit undecodable();
    });
    // The program's own thread: Qt's painting waits on Qt's global pool. A
    // decode whose card the user has left by the time its turn comes is
    // skipped; a long one under way stops.
    watcher->setFuture(
        QtConcurrent::run(&PictureReader::pool(), [photo = m_photo, bound, generation, latest = m_generation] {
            const auto left = [generation, latest] { return generation != *latest; };
            if (left())
                return QImage();
            return photo.scaledToFit(bound, left);
        }));
}

void PhotoView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scheduleDecode();
}

void PhotoView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scheduleDecode();
}

void PhotoView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PhotoView::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QSize size = m_shown.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect().center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_shown);
}
