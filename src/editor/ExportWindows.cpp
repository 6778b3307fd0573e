/*
 * Runs the export window modally, and the overview over it on request. The lambdas capture chosen
 * by reference, so a card picked in the overview is returned once both windows have closed.
 */
#include "editor/ExportWindows.h"

#include "exchange/TfrmExpEuro_01.h"
#include "overview/OverviewWindow.h"

namespace ExportWindows {

Chosen run(QWidget *catalogWindow, const QString &catalogFile, const QString &catalogName, const Help &help)
{
    TfrmExpEuro_01 window(catalogWindow, catalogFile);
    QObject::connect(&window, &TfrmExpEuro_01::helpRequested, &window, [&] { help(&window, false); });
    Chosen chosen;
    QObject::connect(&window, &TfrmExpEuro_01::overviewRequested, &window, [&] {
        OverviewWindow overview(&window, catalogFile, catalogName);
        QObject::connect(&overview, &OverviewWindow::helpRequested, &overview, [&] { help(&overview, true); });
        QObject::connect(&overview, &OverviewWindow::cardChosen, &overview, [&](qint64 position, const QString &line) {
            chosen = { position, line };
        });
        overview.exec();
        // Rejecting the export window ends its exec, so a chosen card closes both windows. Without
        // a choice, the export window stays open.
        if (chosen.position > 0)
            window.reject();
    });
    window.exec();
    return chosen;
}

} // namespace ExportWindows
