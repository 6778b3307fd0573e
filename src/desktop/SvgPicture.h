#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Pictures of the resources drawn as SVG, painted at any size. A build whose
// Qt has no SVG module carries each such picture rendered while building, at
// one, two and four times its size, under the picture's own name ("x.svg",
// "x@2x.svg", "x@4x.svg"), and paints the largest scaled to the target.
namespace SvgPicture {

// The picture's own size; empty when it cannot be read.
QSize defaultSize(const QString &resource);

// Paints the picture into `target`; an empty target means its own size at
// the painter's origin. Each text `from` in the drawing becomes `to` first:
// in a build without the SVG module the build has made the same change.
void render(QPainter &painter, const QString &resource, const QRectF &target = {}, const QByteArray &from = {},
            const QByteArray &to = {});

} // namespace SvgPicture
