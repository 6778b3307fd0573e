// The yardstick for start-up: a Qt program that shows one empty window of the
// login window's size and does nothing else. bench/startup times it beside
// the program.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral(" Finestra vuota"));
    window.resize(388, 405);
    window.show();
    return app.exec();
}
