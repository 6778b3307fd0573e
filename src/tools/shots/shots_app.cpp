// The shell's windows.
#include "Shots.h"

#include "app/FlowWindows.h"
#include "app/HelpTopics.h"
#include "app/RestoreWindow.h"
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

// A backup of two catalogs with their photos, over the launcher.
const bool ripristino = Shots::add("ripristino", [] {
    QWidget *launcher = flow().avvio();
    launcher->show();
    const QDateTime made(QDate(2026, 11, 3), QTime(18, 42));
    BackupContents contents { made, QStringLiteral("1.0"), {} };
    contents.entries.append({ QStringLiteral("Italia Repubblica.fil"), 3284LL * 1250, {}, made.addDays(-2) });
    contents.entries.append({ QStringLiteral("Vaticano.fil"), 3284LL * 312, {}, made.addDays(-40) });
    contents.entries.append({ QStringLiteral("San Marino.fil"), 3284LL * 87, {}, made.addDays(-5) });
    for (int i = 1; i <= 1480; ++i)
        contents.entries.append(
            { QStringLiteral("Foto_Francobolli/Italia Repubblica_Foto_%1.jpg").arg(i), 1, {}, made });
    for (int i = 1; i <= 6; ++i)
        contents.entries.append({ QStringLiteral("Documenti_Allegati/perizia %1.pdf").arg(i), 1, {}, made });
    return new RestoreWindow(launcher, contents, QStringLiteral("/media/chiavetta/Velbano copia 2026-11-03.zip"));
});

} // namespace
