#include "app/FlowWindows.h"
#include "app/TfrmPassword.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The program ends only by an explicit request, never because its last
    // visible window went away.
    app.setQuitOnLastWindowClosed(false);
    FlowWindows windows;
    windows.password()->show();
    return app.exec();
}
