#include "app/FlowWindows.h"
#include "app/Startup.h"
#include "app/TfrmPassword.h"
#include "desktop/QtTranslation.h"
#include "sheets/XlsSheet.h"
#include "storage/ProgramFolder.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Started again by itself as the reader of an .xls file: only that.
    if (const int served = XlsSheetReader::serveChild(argc, argv); served >= 0)
        return served;
#ifdef Q_OS_WIN
    // Widgets already paint in software; keep any OpenGL use off the graphics
    // driver as well. This must be set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
#endif
    QApplication app(argc, argv);
    // The program ends only by an explicit request, never because its last
    // visible window went away.
    app.setQuitOnLastWindowClosed(false);
    QtTranslation::install(ProgramFolder::path());
    Startup::prepare();
    FlowWindows windows;
    windows.password()->show();
    windows.password()->activateWindow();
    return app.exec();
}
