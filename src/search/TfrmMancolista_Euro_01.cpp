#include "search/TfrmMancolista_Euro_01.h"

#include "ui_TfrmMancolista_Euro_01.h"

#include "app/Formats.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "search/CardScan.h"
#include "search/ResultList.h"

#include <QKeyEvent>
#include <QShowEvent>

QString TfrmMancolista_Euro_01::s_lastFindText;

// The pictures live in a static library: nothing would pull them in.
static void initResources()
{
    Q_INIT_RESOURCE(search);
}

TfrmMancolista_Euro_01::TfrmMancolista_Euro_01(TfrmArchivio_Euro_01 *catalogWindow)
    : QDialog(catalogWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TfrmMancolista_Euro_01>())
    , m_catalogWindow(catalogWindow)
{
    initResources();
    ui->setupUi(this);
    setFixedSize(size());
    Formats::applyProcessWide();
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            label->adjustSize();
    }
    ui->txtTrova->installEventFilter(this);

    m_list = new ResultList(ui->lstRecords, ui->txtTrova, &s_lastFindText, this);
    connect(m_list, &ResultList::doubleClicked, this, &TfrmMancolista_Euro_01::lstRecordsDblClick);
    connect(ui->btnTrova, &QAbstractButton::clicked, this, &TfrmMancolista_Euro_01::btnTrovaClick);
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmMancolista_Euro_01::~TfrmMancolista_Euro_01() = default;

void TfrmMancolista_Euro_01::openFrom(TfrmArchivio_Euro_01 *catalogWindow)
{
    TfrmMancolista_Euro_01 window(catalogWindow);
    window.exec();
}

void TfrmMancolista_Euro_01::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMancolista_Euro_01::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmMancolista_Euro_01::FormShow()
{
    s_lastFindText.clear();
    ui->txtTrova->clear();
    // A catalog that cannot be read shows the lines read until then, without
    // a message.
    ResultLines lines;
    CardScan::wantList(m_catalogWindow->catalogFile(), lines);
    m_list->setLines(std::move(lines));
    ui->txtTrova->setFocus();
}

void TfrmMancolista_Euro_01::FormClose()
{
    m_list->clear();
}

bool TfrmMancolista_Euro_01::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->txtTrova && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            txtTrovaKeyDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmMancolista_Euro_01::btnTrovaClick()
{
    m_list->find();
}

void TfrmMancolista_Euro_01::txtTrovaKeyDown()
{
    ui->btnTrova->setFocus();
}

void TfrmMancolista_Euro_01::lstRecordsDblClick()
{
    const qint64 position = m_list->selectedPosition();
    if (position > 0)
        openCard(m_catalogWindow, position, m_list->selectedText());
    accept();
}
