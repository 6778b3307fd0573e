/*
 * Searches the catalog by ten field criteria and lists the matching cards. The constructor pairs
 * each criterion edit with its highlight frame and card field in m_criteria, and sends the events
 * of these edits and of the search button through eventFilter: focus shows or hides the frame,
 * Enter moves to the next criterion, and a press on the search button shows the wait label before
 * the click runs the scan. btnCercaClick builds CardScan::Criteria from all ten edits, shows its
 * threshold in lblConta and scans the catalog file with it. A double-click hands the card back
 * only when the caller tag matches the catalog window's.
 */
#include "search/TfrmTrovaEuro_01.h"

#include "ui_TfrmTrovaEuro_01.h"

#include "desktop/CallerTag.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "search/CardScan.h"
#include "search/ResultListView.h"
#include "storage/CatalogTexts.h"
#include "storage/Text.h"

TfrmTrovaEuro_01::TfrmTrovaEuro_01(QWidget *catalogWindow, const QString &catalogFile)
    : CardListWindow(catalogWindow, catalogFile)
    , ui(std::make_unique<Ui::TfrmTrovaEuro_01>())
{
    ui->setupUi(this);
    setUpResultList(ui->lstRecords, ui->txtTrova, ui->btnTrova);

    using F = TSchedaFrancobollo;
    // This order is also the Enter-key order: criterionKeyDown moves focus to the next entry, and
    // from Note it wraps back to Descrizione.
    m_criteria = { {
        { ui->txtDescrizione, ui->effCampo01, F::Descrizione },
        { ui->txtValore, ui->effCampo02, F::Valore },
        { ui->txtNazione, ui->effCampo09, F::Nazione },
        { ui->txtAnno, ui->effCampo10, F::Anno },
        { ui->txtTipologia, ui->effCampo05, F::Tipologia },
        { ui->txtBozzettista, ui->effCampo06, F::Bozzettista },
        { ui->txtPossessore, ui->effCampo07, F::Possessore },
        { ui->txtRarita, ui->effCampo08, F::Rarita },
        { ui->txtCatalogo, ui->effCampo03, F::Catalogo },
        { ui->txtNote, ui->effCampo04, F::Note },
    } };
    for (const Criterion &c : m_criteria)
        c.edit->installEventFilter(this);
    ui->btnCerca->installEventFilter(this);

    connect(ui->btnCerca, &QAbstractButton::clicked, this, &TfrmTrovaEuro_01::btnCercaClick);
    connect(ui->btnAnnulla, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->btnChiudi, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->btnStampa, &QAbstractButton::clicked, this, &TfrmTrovaEuro_01::btnStampaClick);
}

TfrmTrovaEuro_01::~TfrmTrovaEuro_01() = default;

void TfrmTrovaEuro_01::setCallerTag(const QString &tag)
{
    ui->lblMemory->setText(tag);
}

void TfrmTrovaEuro_01::FormShow()
{
    list()->forgetLastFind();
    ui->txtTrova->clear();
    ui->txtDescrizione->setFocus();
}

void TfrmTrovaEuro_01::FormClose()
{
    CardListWindow::FormClose();
    ui->lblAttendere->hide();
}

bool TfrmTrovaEuro_01::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only noticed, not consumed, so the button still gets its click, and the wait
    // label is already showing while the scan runs.
    if (watched == ui->btnCerca && event->type() == QEvent::MouseButtonPress)
        btnCercaMouseDown();
    for (int i = 0; i < int(m_criteria.size()); ++i) {
        if (watched != m_criteria[i].edit)
            continue;
        if (event->type() == QEvent::FocusIn) {
            criterionEnter(i);
        } else if (event->type() == QEvent::FocusOut) {
            criterionExit(i);
        } else if (WindowFrame::isEnterKey(event)) {
            criterionKeyDown(i);
            // Enter is consumed, so the edit does not also handle the key itself.
            return true;
        }
    }
    return CardListWindow::eventFilter(watched, event);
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
    // The modulo wraps index 9 to 0, so Enter in the last edit returns focus to the first.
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
    // The threshold goes into lblConta and is read back from its text for the scan, so the number
    // shown is the one the scan uses.
    ui->lblConta->setText(QString::number(criteria.threshold()));

    // The old results are cleared before the scan, so a scan that fails leaves an empty list
    // rather than the previous one.
    list()->clear();
    ResultLineStore lines;
    if (!CardScan::search(catalogFile(), criteria, ui->lblConta->text().toInt(), lines)) {
        MessageBox::plain(this, CatalogTexts::accessFailure());
        return;
    }
    list()->setLines(std::move(lines));
    ui->lblTrovate->setText(QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(list()->count()));
    ui->lblTrovate->adjustSize();
    ui->panContainer->show();
    ui->panAvvio->hide();
    ui->txtTrova->clear();
    ui->txtTrova->setFocus();
}

void TfrmTrovaEuro_01::lstRecordsDblClick()
{
    // True only when the trimmed tag given by setCallerTag equals the catalog window's tag.
    openSelectedCard(Text::trimmed(ui->lblMemory->text()) == CallerTag::catalogWindow());
}

void TfrmTrovaEuro_01::btnStampaClick()
{
    printSummary(QStringLiteral("Catalogo francobolli"));
}
