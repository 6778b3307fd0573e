// velbano-svgtopng IN.svg OUT SCALE [FROM=TO...]
// Renders a picture drawn as SVG, SCALE times its own size, each text FROM in
// the drawing replaced by TO. OUT ending in ".png" becomes a PNG file (the
// pictures of a build without Qt's SVG module, see cmake/VelbanoPictures.cmake);
// OUT ending in ".ico" a Windows icon of the picture at the sizes Windows
// shows (16 to 256 pixels, each a PNG), SCALE aside: the program's icon;
// any other OUT a file of raw pixels: the header "VLBR" and the width and
// height (32-bit, the machine's byte order), then the rows of premultiplied
// ARGB pixels, 4 bytes each. The login window, the first thing on screen,
// shows its logo from such a file (see desktop/Prerendered.h): it needs
// neither the SVG renderer and the logo's fonts nor an image reader at
// start-up.
#include "desktop/Prerendered.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

QImage render(QSvgRenderer &svg, QSize size)
{
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    painter.end();
    return picture;
}

// An ICO file: a 6-byte header, a 16-byte entry for each picture, then the
// pictures, each a whole PNG file (all little-endian; 0 stands for 256).
bool writeIcon(QSvgRenderer &svg, const QString &path)
{
    const QList<int> sizes { 16, 24, 32, 48, 64, 256 };
    QList<QByteArray> pngs;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        if (!buffer.open(QIODevice::WriteOnly) || !render(svg, QSize(size, size)).save(&buffer, "PNG"))
            return false;
        pngs.append(png);
    }
    QByteArray ico;
    QDataStream out(&ico, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) << quint16(sizes.size());
    quint32 offset = quint32(6 + 16 * sizes.size());
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const quint8 side = quint8(sizes[i] % 256);
        out << side << side << quint8(0) << quint8(0) << quint16(1) << quint16(32) << quint32(pngs[i].size()) << offset;
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        out.writeRawData(png.constData(), int(png.size()));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ico) == ico.size() && file.flush();
}

bool write(const QImage &picture, const QString &path)
{
    if (path.endsWith(QLatin1String(".png")))
        return picture.save(path, "PNG");
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(Prerendered::encode(picture)) >= 0 && out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool scaleOk = false;
    const double scale = args.value(3).toDouble(&scaleOk);
    if (args.size() < 4 || !scaleOk || scale <= 0) {
        std::fprintf(stderr, "usage: velbano-svgtopng IN.svg OUT SCALE [FROM=TO...]\n");
        return 2;
    }
    QFile in(args.at(1));
    QByteArray drawing = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    for (const QString &replacement : args.mid(4)) {
        const qsizetype equals = replacement.indexOf(u'=');
        if (equals > 0)
            drawing.replace(replacement.left(equals).toUtf8(), replacement.mid(equals + 1).toUtf8());
    }
    QSvgRenderer svg(drawing);
    if (!svg.isValid()) {
        std::fprintf(stderr, "velbano-svgtopng: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const bool written = args.at(2).endsWith(QLatin1String(".ico"))
        ? writeIcon(svg, args.at(2))
        : write(render(svg, svg.defaultSize() * scale), args.at(2));
    if (!written) {
        std::fprintf(stderr, "velbano-svgtopng: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
