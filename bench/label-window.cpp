// A second yardstick for start-up: bench/bare-window's empty window with one
// line of text in the login window's font and size. Its time over the empty
// window's is what drawing any text at all costs before a window can show:
// the toolkit reads the system's font configuration and loads a font.
// bench/startup times it beside the other two.

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral(" Finestra con testo"));
    window.resize(388, 405);
    QLabel line(QStringLiteral("Immetti la password e premi OK."), &window);
    line.setStyleSheet(QStringLiteral("font-family: Verdana; font-size: 12px;"));
    line.setGeometry(36, 200, 300, 16);
    window.show();
    return app.exec();
}
