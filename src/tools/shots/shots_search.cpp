// The search and want-list windows, each over a catalog window of its own.
#include "Shots.h"

#include "desktop/CallerTag.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "overview/OverviewWindow.h"
#include "search/TfrmTrovaEuro_01.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

namespace {

TfrmTrovaEuro_01 *searchWindow()
{
    auto *window = new TfrmTrovaEuro_01(Shots::catalogWindow(), Shots::catalogPath());
    window->setCallerTag(CallerTag::catalogWindow());
    return window;
}

// The criteria, as the window opens.
const bool criteria = Shots::add("trova", [] { return searchWindow(); });

// The result of a search for "italia" in the issuing state, one line found
// in the list.
const bool results = Shots::add("trova_risultati", [] {
    TfrmTrovaEuro_01 *window = searchWindow();
    QTimer::singleShot(0, window, [window] {
        window->findChild<QLineEdit *>(QStringLiteral("txtNazione"))->setText(QStringLiteral("italia"));
        window->findChild<QAbstractButton *>(QStringLiteral("btnCerca"))->click();
        window->findChild<QLineEdit *>(QStringLiteral("txtTrova"))->setText(QStringLiteral("lire"));
        window->findChild<QAbstractButton *>(QStringLiteral("btnTrova"))->click();
    });
    return window;
});

const bool wantList
    = Shots::add("mancolista", [] { return new TfrmMancolista_Euro_01(Shots::catalogWindow(), Shots::catalogPath()); });

} // namespace

// The collection's overview over the export window's catalog: its summary,
// a breakdown with its chart, and every card sorted by catalogue number.
namespace {

OverviewWindow *overview(int page)
{
    auto *window = new OverviewWindow(Shots::catalogWindow(), Shots::catalogPath(), Shots::catalogName());
    QTimer::singleShot(0, window, [window, page] {
        window->findChild<QTabWidget *>(QStringLiteral("tabPagine"))->setCurrentIndex(page);
        if (page == 4)
            window->findChild<QTableView *>(QStringLiteral("grdSchede"))->sortByColumn(0, Qt::AscendingOrder);
    });
    return window;
}

const bool overviewSummary = Shots::add("panoramica", [] { return overview(0); });
const bool overviewCountries = Shots::add("panoramica_stati", [] { return overview(1); });
const bool overviewDecades = Shots::add("panoramica_decenni", [] { return overview(2); });
const bool overviewCards = Shots::add("panoramica_schede", [] { return overview(4); });

} // namespace
