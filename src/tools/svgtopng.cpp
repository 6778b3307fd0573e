// velbano-svgtopng IN.svg OUT SCALE
// Renders a picture drawn as SVG, SCALE times its own size, into a file of
// raw pixels: the header "VLBR" and the width and height (32-bit, the
// machine's byte order), then the rows of premultiplied ARGB pixels, 4 bytes
// each. The login window, the first thing on screen, shows its logo from
// such a file (see desktop/Prerendered.h): it needs neither the SVG renderer
// and the logo's fonts nor an image reader at start-up.
#include "desktop/Prerendered.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool scaleOk = false;
    const double scale = args.value(3).toDouble(&scaleOk);
    if (args.size() != 4 || !scaleOk || scale <= 0) {
        std::fprintf(stderr, "usage: velbano-svgtopng IN.svg OUT SCALE\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "velbano-svgtopng: cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    QImage picture(svg.defaultSize() * scale, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    svg.render(&painter);
    painter.end();
    QFile out(args.at(2));
    if (!out.open(QIODevice::WriteOnly) || out.write(Prerendered::encode(picture)) < 0 || !out.flush()) {
        std::fprintf(stderr, "velbano-svgtopng: cannot write %s\n", qPrintable(args.at(2)));
        return 1;
    }
    return 0;
}
