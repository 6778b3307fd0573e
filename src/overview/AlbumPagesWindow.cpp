/*
 * The dialog in which album pages are requested. The user chooses every card, the want list, or
 * the cards holding a typed text, and six or twelve photos per page. cmdAnteprimaClick() checks
 * the text, readCards() reads the chosen cards under a progress window, and the result goes to
 * AlbumPages for the print preview. Messages cover an unreadable catalog, a missing text and a
 * choice that matches no cards.
 */
#include "overview/AlbumPagesWindow.h"

#include "ui_AlbumPagesWindow.h"

#include "desktop/ButtonKeys.h"
#include "desktop/Clock.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/ProgressWindow.h"
#include "desktop/WindowFrame.h"
#include "storage/Text.h"

namespace {

const QString kAlbumReading = QStringLiteral("Lettura delle schede in corso...");
const QString kAlbumUnreadable = QStringLiteral("Attenzione: il catalogo non può essere letto.");
const QString kAlbumNoText = QStringLiteral("Attenzione: scrivere il testo da cercare nelle schede.");
const QString kAlbumNoCards = QStringLiteral("Nessuna scheda corrisponde alla scelta: non ci sono pagine da stampare.");

} // namespace

AlbumPagesWindow::AlbumPagesWindow(QWidget *opener, const QString &catalogFile, const QString &catalogName)
    : QDialog(opener)
    , ui(std::make_unique<Ui::AlbumPagesWindow>())
    , m_catalogFile(Text::trimmed(catalogFile))
    , m_catalogName(Text::trimmed(catalogName))
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    new HintLine(this, [this](QWidget *under) { updateHint(under); });
    connect(ui->cmdAnteprima, &QAbstractButton::clicked, this, &AlbumPagesWindow::cmdAnteprimaClick);
    connect(ui->cmdAnnulla, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(ui->txtTesto, &QLineEdit::textEdited, this, &AlbumPagesWindow::txtTestoEdited);
    // Enter in the text asks for the pages, as the search's fields search.
    connect(ui->txtTesto, &QLineEdit::returnPressed, ui->cmdAnteprima, &QAbstractButton::click);
    ButtonKeys::escapeCloses(this, ui->cmdAnnulla);
}

AlbumPagesWindow::~AlbumPagesWindow() = default;

AlbumCards::Choice AlbumPagesWindow::choice() const
{
    // The want list is checked before the text option; when neither is checked, every card is
    // taken.
    if (ui->optMancolista->isChecked())
        return AlbumCards::Choice::WantList;
    if (ui->optTesto->isChecked())
        return AlbumCards::Choice::Containing;
    return AlbumCards::Choice::All;
}

AlbumPages::Grid AlbumPagesWindow::grid() const
{
    // The twelve-photo option gives 3 columns by 4 rows; otherwise the grid is 2 by 3, six cells.
    return ui->optDodici->isChecked() ? AlbumPages::Grid { 3, 4 } : AlbumPages::Grid { 2, 3 };
}

// Typing a text means looking for it.
void AlbumPagesWindow::txtTestoEdited()
{
    ui->optTesto->setChecked(true);
}

void AlbumPagesWindow::cmdAnteprimaClick()
{
    // Checked here because an empty text matches no card, which would otherwise end in the "no
    // cards" message.
    if (choice() == AlbumCards::Choice::Containing && Text::trimmed(ui->txtTesto->text()).isEmpty()) {
        MessageBox::warning(this, kAlbumNoText);
        ui->txtTesto->setFocus();
        return;
    }
    AlbumCards cards;
    if (!readCards(cards))
        return;
    if (cards.cards().isEmpty()) {
        MessageBox::information(this, kAlbumNoCards);
        return;
    }
    const AlbumPages pages(m_catalogName, cards.cards(), grid(), Clock::now());
    pages.showPreview(this);
}

bool AlbumPagesWindow::readCards(AlbumCards &cards)
{
    bool read = false;
    bool cancelled = false;
    {
        ProgressWindow progress(this, kAlbumReading);
        const QString path = m_catalogFile;
        // The choice and the text are taken from the widgets before the work starts, so the lambda
        // reads no widget.
        const AlbumCards::Choice chosen = choice();
        // Blanks typed around the text are no part of it.
        const QString text = Text::trimmed(ui->txtTesto->text());
        progress.runOnWorker(
            [&](const ProgressWindow::Report &report) { read = cards.read(path, chosen, text, report); });
        cancelled = progress.cancelled();
    }
    // A cancelled read is not an error and shows no message.
    if (!read && !cancelled)
        MessageBox::warning(this, kAlbumUnreadable);
    return read;
}

void AlbumPagesWindow::updateHint(QWidget *under)
{
    HintLine::showStatusTip(ui->panInfo, this, under, { ui->panContainer, ui->shpSfondo, ui->shpInfo });
}
