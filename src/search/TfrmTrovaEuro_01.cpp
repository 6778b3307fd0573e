#include "search/TfrmTrovaEuro_01.h"

#include "ui_TfrmTrovaEuro_01.h"

#include "app/Formats.h"
#include "app/MessageBox.h"
#include "editor/TfrmArchivio_Euro_01.h"
#include "search/CardScan.h"
#include "search/ResultList.h"
#include "storage/Text.h"

#include <QKeyEvent>
#include <QShowEvent>

QString TfrmTrovaEuro_01::s_lastFindText;

// The pictures live in a static library: nothing would pull them in.
static void initResources()
{
    Q_INIT_RESOURCE(search);
}

namespace {
const QString kCallerTag = QStringLiteral("euro_01");
}

TfrmTrovaEuro_01::TfrmTrovaEuro_01(TfrmArchivio_Euro_01 *catalogWindow)
    : QDialog(catalogWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , ui(std::make_unique<Ui::TfrmTrovaEuro_01>())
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

    using F = TSchedaFrancobollo;
    m_criteria = {{
        {ui->txtDescrizione, ui->effCampo01, F::Descrizione},
        {ui->txtValore, ui->effCampo02, F::Valore},
        {ui->txtNazione, ui->effCampo09, F::Nazione},
        {ui->txtAnno, ui->effCampo10, F::Anno},
        {ui->txtTipologia, ui->effCampo05, F::Tipologia},
        {ui->txtBozzettista, ui->effCampo06, F::Bozzettista},
        {ui->txtPossessore, ui->effCampo07, F::Possessore},
        {ui->txtRarita, ui->effCampo08, F::Rarita},
        {ui->txtCatalogo, ui->effCampo03, F::Catalogo},
        {ui->txtNote, ui->effCampo04, F::Note},
    }};
    for (const Criterion &c : m_criteria)
        c.edit->installEventFilter(this);
    ui->btnCerca->installEventFilter(this);
    ui->txtTrova->installEventFilter(this);

    m_list = new ResultList(ui->lstRecords, ui->txtTrova, &s_lastFindText, this);
    connect(m_list, &ResultList::doubleClicked, this, &TfrmTrovaEuro_01::lstRecordsDblClick);
    connect(ui->btnCerca, &QAbstractButton::clicked, this, &TfrmTrovaEuro_01::btnCercaClick);
    connect(ui->btnTrova, &QAbstractButton::clicked, this, &TfrmTrovaEuro_01::btnTrovaClick);
    connect(ui->btnAnnulla, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &QDialog::reject);
}

TfrmTrovaEuro_01::~TfrmTrovaEuro_01() = default;

void TfrmTrovaEuro_01::openFrom(TfrmArchivio_Euro_01 *catalogWindow)
{
    TfrmTrovaEuro_01 window(catalogWindow);
    window.ui->lblMemory->setText(kCallerTag);
    window.exec();
}

void TfrmTrovaEuro_01::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmTrovaEuro_01::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmTrovaEuro_01::FormShow()
{
    s_lastFindText.clear();
    ui->txtTrova->clear();
    ui->txtDescrizione->setFocus();
}

void TfrmTrovaEuro_01::FormClose()
{
    m_list->clear();
    ui->lblAttendere->hide();
}

bool TfrmTrovaEuro_01::eventFilter(QObject *watched, QEvent *event)
{
    const auto isEnter = [event] {
        const int key = static_cast<QKeyEvent *>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    };
    if (watched == ui->btnCerca && event->type() == QEvent::MouseButtonPress) {
        btnCercaMouseDown();
    } else if (watched == ui->txtTrova && event->type() == QEvent::KeyPress && isEnter()) {
        txtTrovaKeyDown();
        return true;
    }
    for (int i = 0; i < int(m_criteria.size()); ++i) {
        if (watched != m_criteria[i].edit)
            continue;
        if (event->type() == QEvent::FocusIn) {
            criterionEnter(i);
        } else if (event->type() == QEvent::FocusOut) {
            criterionExit(i);
        } else if (event->type() == QEvent::KeyPress && isEnter()) {
            criterionKeyDown(i);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmTrovaEuro_01::criterionEnter(int index)
{
    m_criteria[index].highlight->show();
}

void TfrmTrovaEuro_01::criterionExit(int index)
{
    m_criteria[index].highlight->hide();
}

void TfrmTrovaEuro_01::criterionKeyDown(int index)
{
    m_criteria[(index + 1) % m_criteria.size()].edit->setFocus();
}

void TfrmTrovaEuro_01::btnCercaMouseDown()
{
    ui->lblAttendere->show();
}

void TfrmTrovaEuro_01::btnCercaClick()
{
    CardScan::Criteria criteria;
    for (const Criterion &c : m_criteria)
        criteria.add(c.field, c.edit->text());
    ui->lblConta->setText(QString::number(criteria.threshold()));

    m_list->clear();
    ResultLines lines;
    if (!CardScan::search(m_catalogWindow->catalogFile(), criteria, ui->lblConta->text().toInt(), lines)) {
        MessageBox::plain(this, QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                                               "Accertarsi di possedere i privilegi di scrittura nella cartella di "
                                               "installazione del programma."));
        return;
    }
    m_list->setLines(std::move(lines));
    ui->lblTrovate->setText(QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(m_list->count()));
    ui->lblTrovate->adjustSize();
    ui->panContainer->show();
    ui->panAvvio->hide();
    ui->txtTrova->clear();
    ui->txtTrova->setFocus();
}

void TfrmTrovaEuro_01::btnTrovaClick()
{
    m_list->find();
}

void TfrmTrovaEuro_01::txtTrovaKeyDown()
{
    ui->btnTrova->setFocus();
}

void TfrmTrovaEuro_01::lstRecordsDblClick()
{
    const qint64 position = m_list->selectedPosition();
    if (position > 0 && Text::trimmed(ui->lblMemory->text()) == kCallerTag)
        openCard(m_catalogWindow, position, m_list->selectedText());
    accept();
}
