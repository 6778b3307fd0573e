/*
 * Measures and paints picture resources in one of two ways chosen when building: with the SVG
 * module, QSvgRenderer draws the file, after a text substitution when `from` is given; without it,
 * the bitmap named with "@4x" beside the resource is read and scaled into the target.
 */
#include "desktop/SvgPicture.h"

#include <QPainter>

#if VELBANO_HAS_SVG
#include <QFile>
#include <QSvgRenderer>
#else
#include <QImage>
#include <QImageReader>
#endif

namespace SvgPicture {

#if VELBANO_HAS_SVG

QSize defaultSize(const QString &resource)
{
    return QSvgRenderer(resource).defaultSize();
}

void render(QPainter &painter, const QString &resource, const QRectF &target, const QByteArray &from,
            const QByteArray &to)
{
    QSvgRenderer renderer;
    if (from.isEmpty()) {
        renderer.load(resource);
    } else {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            return;
        // Every occurrence of `from` in the file's bytes is replaced before parsing; a file that
        // cannot be opened paints nothing.
        renderer.load(file.readAll().replace(from, to));
    }
    if (target.isEmpty())
        renderer.render(&painter);
    else
        renderer.render(&painter, target);
}

#else

namespace {
// "x.svg" as rendered at four times its size.
QString largest(const QString &resource)
{
    QString name = resource;
    return name.insert(name.size() - 4, QStringLiteral("@4x"));
}
} // namespace

QSize defaultSize(const QString &resource)
{
    return QImageReader(resource).size();
}

void render(QPainter &painter, const QString &resource, const QRectF &target, const QByteArray &, const QByteArray &)
{
    QImageReader reader(largest(resource));
    const QImage picture = reader.read();
    if (picture.isNull())
        return;
    // An empty target takes the size of the one-times picture, so the four-times bitmap is drawn
    // scaled down to it.
    const QRectF area = target.isEmpty() ? QRectF(QPointF(0, 0), QSizeF(defaultSize(resource))) : target;
    // save() and restore() keep the smoothing hint from staying on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, picture);
    painter.restore();
}

#endif

} // namespace SvgPicture
