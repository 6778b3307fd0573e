// The shell's windows.
#include "Shots.h"

#include "app/FlowWindows.h"
#include "app/HelpTopics.h"
#include "app/TfrmAvvio.h"
#include "app/TfrmCambiaPassword.h"
#include "app/TfrmGuida.h"
#include "app/TfrmInfo.h"
#include "app/TfrmPassword.h"
#include "app/TfrmSplash.h"

namespace {

// The flow windows come from the flow itself, so that their buttons lead
// where they lead in the program.
FlowWindows &flow()
{
    static FlowWindows *windows = new FlowWindows;
    return *windows;
}

QWidget *helpWindow()
{
    auto *window = new TfrmGuida(nullptr);
    window->setTopic(HelpTopics::title(HelpTopics::Topic::Panoramica), HelpTopics::body(HelpTopics::Topic::Panoramica));
    return window;
}

const bool login = Shots::add("login", [] { return flow().password(); });
const bool cambiaPassword = Shots::add("cambiapassword", [] { return flow().cambiaPassword(); });
const bool avvio = Shots::add("avvio", [] { return flow().avvio(); });
const bool guida = Shots::add("guida", helpWindow);
const bool info = Shots::add("info", [] { return new TfrmInfo(nullptr); });
// Over the launcher, as the program opens it.
const bool splash = Shots::add("splash", [] {
    QWidget *launcher = flow().avvio();
    launcher->show();
    return new TfrmSplash(launcher);
});

} // namespace
