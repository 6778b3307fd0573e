/*
 * Shows the catalog's want list. Each FormShow drops the last find, clears the find edit, reads
 * the want lines from the catalog file with CardScan::wantList and gives them to the result list.
 * A double-click opens the selected card with true, and print prints the summary under a fixed
 * title. setUpResultList must run after setupUi, which creates the widgets it takes.
 */
#include "search/TfrmMancolista_Euro_01.h"

#include "ui_TfrmMancolista_Euro_01.h"

#include "search/CardScan.h"
#include "search/ResultListView.h"

TfrmMancolista_Euro_01::TfrmMancolista_Euro_01(QWidget *catalogWindow, const QString &catalogFile)
    : CardListWindow(catalogWindow, catalogFile)
    , ui(std::make_unique<Ui::TfrmMancolista_Euro_01>())
{
    ui->setupUi(this);
    setUpResultList(ui->lstRecords, ui->txtTrova, ui->btnTrova);
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->btnStampa, &QAbstractButton::clicked, this, &TfrmMancolista_Euro_01::btnStampaClick);
}

TfrmMancolista_Euro_01::~TfrmMancolista_Euro_01() = default;

void TfrmMancolista_Euro_01::FormShow()
{
    list()->forgetLastFind();
    ui->txtTrova->clear();
    // A catalog that cannot be read shows the lines read until then, without
    // a message.
    ResultLineStore lines;
    // The lines are filled in a local store and then moved into the list, so the list holds them
    // from here on.
    CardScan::wantList(catalogFile(), lines);
    list()->setLines(std::move(lines));
    ui->txtTrova->setFocus();
}

void TfrmMancolista_Euro_01::lstRecordsDblClick()
{
    openSelectedCard(true);
}

void TfrmMancolista_Euro_01::btnStampaClick()
{
    printSummary(QStringLiteral("Mancolista francobolli"));
}
