// velbano-svgtopng IN.svg OUT SCALE [FROM=TO...]
// Renders a picture drawn as SVG, SCALE times its own size, each text FROM in
// the drawing replaced by TO. OUT ending in ".png" becomes a PNG file (the
// pictures of a build without Qt's SVG module, see cmake/VelbanoPictures.cmake);
// any other OUT a file of raw pixels: the header "VLBR" and the width and
// height (32-bit, the machine's byte order), then the rows of premultiplied
// ARGB pixels, 4 bytes each. The login window, the first thing on screen,
// shows its logo from such a file (see desktop/Prerendered.h): it needs
// neither the SVG renderer and the logo's fonts nor an image reader at
// start-up.
#include "desktop/Prerendered.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

namespace {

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
    QImage picture(svg.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    painter.end();
    if (!write(picture, args.at(2))) {
        std::fprintf(stderr, "velbano-svgtopng: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
