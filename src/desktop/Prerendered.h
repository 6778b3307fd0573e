#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QString>

// Pictures rendered while building (src/tools/svgtopng.cpp) and kept in the
// resources as raw pixels: the header "VLBR", width and height (32-bit, the
// machine's byte order), then width x height premultiplied ARGB pixels.
namespace Prerendered {

QByteArray encode(const QImage &picture);
// A null image for anything that is not a whole picture of that form.
QImage decode(const QByteArray &bytes);

// The picture `name` as rendered at 1x or at 2x, whichever suits a screen
// of that device pixel ratio; a null pixmap if it cannot be read.
QPixmap pixmap(const QString &name, qreal devicePixelRatio);

} // namespace Prerendered
