#include "app/Startup.h"

#include <QCoreApplication>

static void prepareAsAtStartup()
{
    Startup::prepare();
}
Q_COREAPP_STARTUP_FUNCTION(prepareAsAtStartup)
