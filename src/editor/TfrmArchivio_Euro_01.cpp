/*
 * Runs the catalog window: the card form, its photo panel, moving between cards, saving,
 * duplicating, and the modal windows opened from the toolbar. CardForm holds the fields.
 * UnsavedCard watches them and decides whether the user may leave an edited card. CardNavigator
 * loads cards through loadRecord, and CardSave writes the card and then, through a callback, its
 * photo. The catalog's file and name live in lblFile and lblNome, and the card's position lives in
 * lblPosizione, which is empty for a card not yet in the catalog; many methods read these labels
 * back. m_presence holds the catalog file while the window is shown and reports when that file has
 * been replaced.
 */
#include "editor/TfrmArchivio_Euro_01.h"

#include "ui_TfrmArchivio_Euro_01.h"

#include "desktop/BusyCursor.h"
#include "desktop/ButtonKeys.h"
#include "desktop/CallerTag.h"
#include "desktop/HintLine.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/WindowFrame.h"
#include "editor/CardForm.h"
#include "editor/CardNavigator.h"
#include "editor/CardSave.h"
#include "editor/ExportWindows.h"
#include "editor/FieldSuggestions.h"
#include "editor/PhotoPanel.h"
#include "editor/TfrmAllegaCartella.h"
#include "editor/TfrmSlideshow_Euro_01.h"
#include "editor/UnsavedCard.h"
#include "print/TfrmAnteprimaEuro_01.h"
#include "print/TfrmStampaEuro_01.h"
#include "search/TfrmTrovaEuro_01.h"
#include "storage/CatalogTexts.h"
#include "storage/Text.h"
#include "wantlist/TfrmMancolista_Euro_01.h"

#include <QCloseEvent>
#include <QHideEvent>

namespace {

using CardTargets::Button;

const QString kSaved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
// Shown after the saved or inserted message when the record went in but the photo did not.
const QString kPhotoNotSaved
    = QStringLiteral("Attenzione: la scheda è stata salvata in archivio, ma non è stato possibile salvarne la foto "
                     "nella cartella Foto_Francobolli." PARAGRAPH_LFCR
                     "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma "
                     "e premere di nuovo Salva.");
// Shown by cmdDuplicaClick when the card on screen has no position.
const QString kDuplicateNew = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");
const QString kDuplicated
    = QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente." PARAGRAPH_LFCR
                     "Al termine premere Salva per inserire la scheda in archivio.");
// %1: the field's caption.
const QString kNotStorable = QStringLiteral(
    "Attenzione: il campo %1 contiene caratteri che l'archivio non può memorizzare "
    "(per esempio lettere greche o cirilliche)." PARAGRAPH_LFCR "Sostituire quei caratteri e premere di nuovo Salva.");
// In the order the required fields are checked: description, face value,
// issuing state, year (the first four fields of the card).
const QString kRequired[] = {
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la descrizione del francobollo."),
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il valore facciale del francobollo."),
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare lo Stato di emissione del francobollo."),
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare l'anno di emissione del francobollo."),
};

} // namespace

TfrmArchivio_Euro_01::TfrmArchivio_Euro_01(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmArchivio_Euro_01>())
{
    ui->setupUi(this);
    WindowFrame::makeMaximised(this);
    setupFields();
    new HintLine(this, [this](QWidget *under) { updateHint(under); });
    // Needs m_form from setupFields, and the m_unsaved it makes is handed to the navigator below,
    // so these calls must keep this order.
    watchForEdits();
    m_presence.setReopened([this] { catalogReopened(); });
    m_navigator = std::make_unique<CardNavigator>(
        this, ui->lblPosizione, m_unsaved,
        [this](const TSchedaFrancobollo &card, qint64 position) { loadRecord(card, position); });
    m_suggestions = new FieldSuggestions(this, m_form->fields());
    m_photo = new PhotoPanel(this,
                             PhotoPanel::Controls { ui->imgFoto, ui->imgBianco, ui->btnCaricaFoto, ui->btnSalvaFoto,
                                                    ui->btnCancFoto, ui->btnZoomFoto, ui->btnWebcam });

    // Helper for the buttons whose click goes straight to a member slot; cmdGuida is connected on
    // its own because it forwards its click as the helpRequested signal.
    const auto click = [this](QAbstractButton *button, void (TfrmArchivio_Euro_01::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, handler);
    };
    click(ui->cmdNuovo, &TfrmArchivio_Euro_01::cmdNuovoClick);
    click(ui->cmdDuplica, &TfrmArchivio_Euro_01::cmdDuplicaClick);
    click(ui->cmdSalva, &TfrmArchivio_Euro_01::cmdSalvaClick);
    click(ui->cmdTrova, &TfrmArchivio_Euro_01::cmdTrovaClick);
    click(ui->cmdMancolista, &TfrmArchivio_Euro_01::cmdMancolistaClick);
    click(ui->cmdPrimo, &TfrmArchivio_Euro_01::cmdPrimoClick);
    click(ui->cmdIndietro, &TfrmArchivio_Euro_01::cmdIndietroClick);
    click(ui->cmdAvanti, &TfrmArchivio_Euro_01::cmdAvantiClick);
    click(ui->cmdUltimo, &TfrmArchivio_Euro_01::cmdUltimoClick);
    click(ui->cmdEsci, &TfrmArchivio_Euro_01::cmdEsciClick);
    click(ui->btnFocus, &TfrmArchivio_Euro_01::btnFocusClick);
    click(ui->cmdEsporta, &TfrmArchivio_Euro_01::cmdEsportaClick);
    connect(ui->cmdGuida, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::helpRequested);
    click(ui->cmdSlideshow, &TfrmArchivio_Euro_01::cmdSlideshowClick);
    click(ui->cmdStampa, &TfrmArchivio_Euro_01::cmdStampaClick);
    click(ui->cmdAnteprima, &TfrmArchivio_Euro_01::cmdAnteprimaClick);
    click(ui->cmdFile, &TfrmArchivio_Euro_01::cmdFileClick);
    setupKeys();
}

TfrmArchivio_Euro_01::~TfrmArchivio_Euro_01() = default;

// The keys press the toolbar's buttons, so each does what its button does,
// Ctrl+Q included (the question on unsaved edits, then the launcher).
void TfrmArchivio_Euro_01::setupKeys()
{
    ButtonKeys::attach(this,
                       { { QKeySequence(Qt::CTRL | Qt::Key_S), ui->cmdSalva },
                         { QKeySequence(Qt::CTRL | Qt::Key_N), ui->cmdNuovo },
                         { QKeySequence(Qt::CTRL | Qt::Key_D), ui->cmdDuplica },
                         { QKeySequence(Qt::Key_PageUp), ui->cmdIndietro },
                         { QKeySequence(Qt::Key_PageDown), ui->cmdAvanti },
                         { QKeySequence(Qt::CTRL | Qt::Key_Home), ui->cmdPrimo },
                         { QKeySequence(Qt::CTRL | Qt::Key_End), ui->cmdUltimo },
                         { QKeySequence(Qt::CTRL | Qt::Key_F), ui->cmdTrova },
                         { QKeySequence(Qt::CTRL | Qt::Key_P), ui->cmdStampa },
                         { QKeySequence(Qt::CTRL | Qt::Key_Q), ui->cmdEsci },
                         { QKeySequence(Qt::Key_F1), ui->cmdGuida } });
    ButtonKeys::hintsAsTooltips(this);
}

void TfrmArchivio_Euro_01::setupFields()
{
    m_form = std::make_unique<CardForm>(
        this, CardForm::Fields { ui->txtDescrizione, ui->txtValore,     ui->txtNazione,    ui->txtAnno,
                                 ui->txtStamperia,   ui->txtPeriodo,    ui->txtTiratura,   ui->txtTipologia,
                                 ui->txtCarta,       ui->txtQuotazione, ui->txtVignetta,   ui->txtBozzettista,
                                 ui->txtCatalogo,    ui->txtLuogo,      ui->txtColori,     ui->txtDentellatura,
                                 ui->txtPossessore,  ui->txtSerie,      ui->txtTimbro,     ui->txtConservazione,
                                 ui->txtRarita,      ui->txtForma,      ui->txtDimensioni, ui->txtCentratura,
                                 ui->txtNote },
        ui->chkMancolista,
        CardForm::Attachments { ui->lblFile01, ui->lblDesc01, ui->lblFile02, ui->lblDesc02, ui->lblFile03,
                                ui->lblDesc03 });
    m_form->setUp();
    // Every field is filtered by this window so that eventFilter can pass its events to
    // m_form->fieldEvent.
    for (QWidget *field : m_form->fields())
        field->installEventFilter(this);
}

void TfrmArchivio_Euro_01::watchForEdits()
{
    // The second callback saves through cmdSalvaClick, with all its checks and messages, and
    // reports success as the card no longer being edited, because cmdSalvaClick returns nothing; a
    // save stopped by a missing field leaves the card edited, so the callback returns false.
    m_unsaved = new UnsavedCard(
        this, [this](TSchedaFrancobollo &card) { readCard(card); },
        [this] {
            cmdSalvaClick();
            return !m_unsaved->isEdited();
        });
    for (QWidget *field : m_form->fields())
        m_unsaved->watch(field);
    // The want-list box is not among the form's fields, so it is watched separately.
    m_unsaved->watch(ui->chkMancolista);
}

void TfrmArchivio_Euro_01::setCatalog(const QString &filePath, const QString &name)
{
    ui->lblFile->setText(filePath);
    ui->lblNome->setText(name);
}

QString TfrmArchivio_Euro_01::catalogFile() const
{
    return Text::trimmed(ui->lblFile->text());
}
QString TfrmArchivio_Euro_01::catalogName() const
{
    return Text::trimmed(ui->lblNome->text());
}
QString TfrmArchivio_Euro_01::position() const
{
    return Text::trimmed(ui->lblPosizione->text());
}

// markClean comes last, after every watched field and label is filled; it gets true here and after
// a save, and false for a card outside the catalog (clearCard, cmdDuplicaClick).
void TfrmArchivio_Euro_01::loadRecord(const TSchedaFrancobollo &card, qint64 position)
{
    m_form->load(card);
    ui->lblPosizione->setText(QString::number(position));
    // The photo is looked up under the catalog name and the same position text just written into
    // lblPosizione.
    m_photo->load(catalogName(), QString::number(position));
    m_unsaved->markClean(true);
}

void TfrmArchivio_Euro_01::readCard(TSchedaFrancobollo &card) const
{
    m_form->read(card);
}

void TfrmArchivio_Euro_01::clearCard()
{
    m_form->clear();
    showBlankPhoto();
    ui->lblPosizione->clear();
    // Focus goes to the description, the first of the required fields.
    ui->txtDescrizione->setFocus();
    m_unsaved->markClean(false);
}

const CardPhoto &TfrmArchivio_Euro_01::photo() const
{
    return m_photo->photo();
}

bool TfrmArchivio_Euro_01::setPhotoFromFile(const QString &path)
{
    return m_photo->setFromFile(path);
}

void TfrmArchivio_Euro_01::setPhoto(const QImage &image)
{
    m_photo->setImage(image);
}

void TfrmArchivio_Euro_01::showBlankPhoto()
{
    m_photo->showBlank();
}

void TfrmArchivio_Euro_01::showAccessFailure()
{
    MessageBox::error(this, CatalogTexts::accessFailure());
}

void TfrmArchivio_Euro_01::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for, not one the window system sends when a minimised window is
    // restored, takes the catalog, starts on an empty card and reloads the suggestions; setCatalog
    // must therefore be called before the window is shown.
    if (!event->spontaneous()) {
        m_presence.take(catalogFile());
        clearCard();
        m_suggestions->refresh(catalogFile());
    }
}

void TfrmArchivio_Euro_01::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Releases what showEvent took, under the same spontaneous rule.
    if (!event->spontaneous())
        m_presence.release();
}

bool TfrmArchivio_Euro_01::catalogStillOpened(const QString &notDone)
{
    // A catalog that was missing when the window opened is marked once it
    // exists; there was nothing to replace before.
    if (!m_presence.isHeld()) {
        m_presence.take(catalogFile());
        return true;
    }
    if (!m_presence.replaced())
        return true;
    // A replaced catalog always returns false, so the action named by notDone is not carried out
    // this time; a yes only reopens the file.
    if (MessageBox::confirm(this, CatalogTexts::replacedUnder(catalogName(), notDone)))
        m_presence.reopen();
    return false;
}

// The card on screen stays, as a card not yet in the catalog: the position
// it came from names another card, or none, in the file now there.
void TfrmArchivio_Euro_01::catalogReopened()
{
    // With no position the next save inserts the card into the new file, and touch keeps it
    // counted as an edit so leaving asks first.
    ui->lblPosizione->clear();
    m_unsaved->touch();
    m_suggestions->refresh(catalogFile());
}

void TfrmArchivio_Euro_01::closeEvent(QCloseEvent *event)
{
    // The close is always refused here; closed is emitted instead, and only when mayLeave allows,
    // so the window's owner decides what happens next.
    event->ignore();
    if (m_unsaved->mayLeave())
        emit closed();
}

void TfrmArchivio_Euro_01::updateHint(QWidget *under)
{
    // Buttons and the want-list box show their hint; fields and their
    // captions leave the line as it is; everything else is background.
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        // The walk goes up from the widget under the pointer and stops at this window; the first
        // status tip found is shown.
        if (!w->statusTip().isEmpty()) {
            ui->panInfo->setText(w->statusTip());
            return;
        }
        // A form field, or a widget whose caption property is true, stops the walk and leaves
        // panInfo unchanged.
        if (m_form->indexOf(w) >= 0 || w->property("caption").toBool())
            return;
    }
    ui->panInfo->clear();
}

bool TfrmArchivio_Euro_01::eventFilter(QObject *watched, QEvent *event)
{
    // The form may consume a field's event; anything else gets the default handling.
    return m_form->fieldEvent(watched, event) || QWidget::eventFilter(watched, event);
}

void TfrmArchivio_Euro_01::cmdPrimoClick()
{
    // Each move passes the catalog path again, read back from lblFile.
    m_navigator->go(Button::Primo, catalogFile());
}
void TfrmArchivio_Euro_01::cmdIndietroClick()
{
    m_navigator->go(Button::Indietro, catalogFile());
}
void TfrmArchivio_Euro_01::cmdAvantiClick()
{
    m_navigator->go(Button::Avanti, catalogFile());
}
void TfrmArchivio_Euro_01::cmdUltimoClick()
{
    m_navigator->go(Button::Ultimo, catalogFile());
}

void TfrmArchivio_Euro_01::cmdSalvaClick()
{
    // No field keeps the focus while the card is read.
    ui->btnFocus->setFocus(Qt::OtherFocusReason);
    // When btnFocus cannot take focus, the widget that kept it loses focus here instead.
    if (QWidget *focused = focusWidget(); focused && focused != ui->btnFocus)
        focused->clearFocus();

    // A replaced catalog stops the save before any field is read.
    if (!catalogStillOpened(CatalogTexts::cardNotSaved()))
        return;
    CardSave::Request request;
    request.catalogPath = catalogFile();
    request.position = position();
    request.texts = m_form->texts();
    readCard(request.card);
    // The callback takes the position from CardSave instead of reading lblPosizione, which is
    // still empty for a card being inserted.
    request.savePhoto = [this](qint64 position) { return m_photo->save(catalogName(), position); };
    CardSave::Outcome outcome;
    {
        // Another program saving into the same catalog holds it for a
        // moment; the hourglass shows while the save waits for it.
        BusyCursor busy;
        // busy ends with this block, so the hourglass is gone before showSaved opens any message
        // box.
        request.waiting = [&busy] { busy.show(); };
        outcome = CardSave::save(request);
    }
    showSaved(outcome);
}

void TfrmArchivio_Euro_01::showSaved(const CardSave::Outcome &outcome)
{
    using Outcome = CardSave::Outcome;
    switch (outcome.kind) {
    case Outcome::MissingRequired:
        // outcome.field indexes both kRequired and the form's fields, so for this case it has to
        // be 0 to 3, in kRequired's order.
        MessageBox::warning(this, kRequired[outcome.field]);
        m_form->fields()[outcome.field]->setFocus(Qt::OtherFocusReason);
        return;
    case Outcome::NotStorable:
        MessageBox::warning(this, kNotStorable.arg(m_form->caption(outcome.field)));
        m_form->fields()[outcome.field]->setFocus(Qt::OtherFocusReason);
        return;
    case Outcome::AccessFailure:
        showAccessFailure();
        return;
    case Outcome::Inserted:
    case Outcome::Saved:
        break;
    }
    // Only an inserted or saved card gets here. Its position, new after an insert, goes into
    // lblPosizione, so the window now shows the card as one in the catalog.
    ui->lblPosizione->setText(QString::number(outcome.position));
    m_unsaved->markClean(true);
    // The suggestions are read again from the catalog file, which now holds this card's texts.
    m_suggestions->refresh(catalogFile());
    MessageBox::information(this, outcome.kind == Outcome::Inserted ? kInserted : kSaved);
    // The record stays saved; the picture stays on screen so that pressing
    // save again can store it.
    if (!outcome.photoSaved)
        MessageBox::warning(this, kPhotoNotSaved);
}

void TfrmArchivio_Euro_01::cmdNuovoClick()
{
    // mayLeave may ask about unsaved edits; a refusal keeps the card on screen.
    if (m_unsaved->mayLeave())
        clearCard();
}

void TfrmArchivio_Euro_01::cmdDuplicaClick()
{
    if (position().isEmpty()) {
        MessageBox::warning(this, kDuplicateNew);
        return;
    }
    // The fields stay as they are to form the copy; only the attachments, the position and the
    // photo are dropped.
    m_form->clearAttachments();
    ui->lblPosizione->clear();
    showBlankPhoto();
    // The copy lives only on screen until it is saved.
    m_unsaved->markClean(false);
    // markClean(false) marks a card outside the catalog, and touch then counts it as edited, so
    // leaving asks before the copy is lost.
    m_unsaved->touch();
    ui->txtDescrizione->setFocus(Qt::OtherFocusReason);
    MessageBox::information(this, kDuplicated);
}

// The search and want-list windows: a fresh window each time, shown modally
// and destroyed once closed; a card chosen there comes back here.
void TfrmArchivio_Euro_01::cmdTrovaClick()
{
    TfrmTrovaEuro_01 window(this, catalogFile());
    window.setCallerTag(CallerTag::catalogWindow());
    openListWindow(window);
}

void TfrmArchivio_Euro_01::cmdMancolistaClick()
{
    TfrmMancolista_Euro_01 window(this, catalogFile());
    openListWindow(window);
}

void TfrmArchivio_Euro_01::openListWindow(CardListWindow &window)
{
    // The connection lasts as long as the window, which is destroyed when the calling method
    // returns.
    connect(&window, &CardListWindow::cardChosen, this, &TfrmArchivio_Euro_01::openListedCard);
    window.exec();
}

bool TfrmArchivio_Euro_01::openListedCard(qint64 position, const QString &line)
{
    return m_navigator->openListed(catalogFile(), position, line);
}

// The export window (and the overview over it) and the slide-show window: a
// fresh window each time, shown modally and destroyed once closed, timer and
// all. They read the open catalog and write nothing back.
void TfrmArchivio_Euro_01::cmdEsportaClick()
{
    // Help asked for inside the export windows leaves as one of two signals, chosen by whether it
    // came from the overview.
    const auto help = [this](QWidget *window, bool overview) {
        if (overview)
            emit overviewHelpRequested(window);
        else
            emit exportHelpRequested(window);
    };
    const ExportWindows::Chosen chosen = ExportWindows::run(this, catalogFile(), catalogName(), help);
    // A position above 0 means a card was picked there; it opens as if chosen from a list.
    if (chosen.position > 0)
        openListedCard(chosen.position, chosen.line);
}

void TfrmArchivio_Euro_01::cmdSlideshowClick()
{
    TfrmSlideshow_Euro_01 window(this, catalogFile(), catalogName());
    window.exec();
}

void TfrmArchivio_Euro_01::cmdEsciClick()
{
    close();
}

void TfrmArchivio_Euro_01::btnFocusClick()
{
    ui->txtDescrizione->clear();
}

// The print and preview windows: a fresh window each time, shown modally and
// destroyed once closed. They print what the window shows, saved or not.
void TfrmArchivio_Euro_01::cmdStampaClick()
{
    TfrmStampaEuro_01 window(this, cardSheet());
    window.exec();
}

void TfrmArchivio_Euro_01::cmdAnteprimaClick()
{
    TfrmAnteprimaEuro_01 window(this, cardSheet());
    window.exec();
}

CardSheet TfrmArchivio_Euro_01::cardSheet() const
{
    CardSheet sheet;
    sheet.catalogName = ui->lblNome->text();
    for (int i = 0; i < int(m_form->fields().size()); ++i)
        sheet.fields.append({ m_form->fields()[i]->objectName(), m_form->text(i) });
    // The photo is the one on screen, saved or not.
    sheet.photo = photo();
    return sheet;
}

// The card's attachments live in the hidden labels until the card is saved.
void TfrmArchivio_Euro_01::cmdFileClick()
{
    TfrmAllegaCartella window(this);
    // The dialog emits applied only when its tag is the catalog window's tag, so this line is what
    // lets the result come back.
    window.setCallerTag(CallerTag::catalogWindow());
    window.setAttachments(m_form->attachments());
    connect(&window, &TfrmAllegaCartella::applied, this, [this](const QStringList &applied) {
        // The texts reach only the form's hidden labels; they go into the catalog with the next
        // save, and touch marks the card edited until then.
        m_form->setAttachments(applied);
        m_unsaved->touch();
    });
    window.exec();
}
