#include "app/Startup.h"

#include <QCoreApplication>
#include <QFont>

static void prepareAsAtStartup()
{
    Startup::prepare();
#ifdef Q_OS_WIN
    // Qt's offscreen platform on Windows knows only the fonts of one folder,
    // which the runs under Wine fill with Debian's look-alikes: the families
    // the program asks for fall back on those, as fontconfig has them do on
    // Linux. A family that is there is still taken first.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
#endif
}
Q_COREAPP_STARTUP_FUNCTION(prepareAsAtStartup)
