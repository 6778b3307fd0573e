#include "editor/TfrmArchivio_Euro_01.h"

#include "ui_TfrmArchivio_Euro_01.h"

#include "desktop/BusyCursor.h"
#include "desktop/ButtonKeys.h"
#include "desktop/CallerTag.h"
#include "desktop/Formats.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "editor/FieldSuggestions.h"
#include "editor/OneLineValidator.h"
#include "editor/PhotoFiles.h"
#include "editor/PhotoView.h"
#include "editor/TfrmAllegaCartella.h"
#include "editor/TfrmWebCam.h"
#include "editor/TfrmZoom.h"
#include "editor/UnsavedCard.h"
#include "output/TfrmAnteprimaEuro_01.h"
#include "output/TfrmExpEuro_01.h"
#include "output/TfrmSlideshow_Euro_01.h"
#include "output/TfrmStampaEuro_01.h"
#include "search/ResultLine.h"
#include "search/TfrmMancolista_Euro_01.h"
#include "search/TfrmTrovaEuro_01.h"
#include "storage/CardPhoto.h"
#include "storage/CatalogFile.h"
#include "storage/Cp1252.h"
#include "storage/PhotoStore.h"
#include "storage/Text.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

static void initEditorResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(editor);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

using Field = TSchedaFrancobollo::Field;
using CardNavigation::Button;

const QString kAccessFailure = QStringLiteral(
    "Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString kEmptyCatalog = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString kSaved = QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kInserted = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString kPhotoNotSaved = QStringLiteral(
    "Attenzione: la scheda è stata salvata in archivio, ma non è stato possibile salvarne la foto "
    "nella cartella Foto_Francobolli.\n\r\n\r"
    "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma "
    "e premere di nuovo Salva.");
const QString kDuplicateNew = QStringLiteral(
    "Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che questa è stata inserita in archivio.");
const QString kDuplicated = QStringLiteral(
    "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
    "Al termine premere Salva per inserire la scheda in archivio.");
// %1: the field's caption.
const QString kNotStorable
    = QStringLiteral("Attenzione: il campo %1 contiene caratteri che l'archivio non può memorizzare "
                     "(per esempio lettere greche o cirilliche).\n\r\n\r"
                     "Sostituire quei caratteri e premere di nuovo Salva.");
// In the order the required fields are checked: description, face value,
// issuing state, year (the first four fields of the card).
const QString kRequired[] = {
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare la descrizione del francobollo."),
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il valore facciale del francobollo."),
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare lo Stato di emissione del francobollo."),
    QStringLiteral("Attenzione: per salvare la scheda è necessario indicare l'anno di emissione del francobollo."),
};

QImage blankPicture()
{
    return PhotoView::stockPicture(QStringLiteral(":/editor/bianco.svg"), QSize(308, 308));
}

} // namespace

TfrmArchivio_Euro_01::TfrmArchivio_Euro_01(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmArchivio_Euro_01>())
{
    initEditorResources();
    ui->setupUi(this);
    WindowFrame::makeMaximised(this);
    Formats::applyProcessWide();
    setupFields();
    setupHints();
    watchForEdits();
    m_suggestions = new FieldSuggestions(this, m_fields);
    ui->imgBianco->setPhoto(CardPhoto(blankPicture()));
    showBlankPhoto();
    // A file whose header read well but whose pixels do not decode.
    connect(ui->imgFoto, &PhotoView::undecodable, this, &TfrmArchivio_Euro_01::showBlankPhoto);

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
    connectPhotoButtons();
    setupKeys();
}

TfrmArchivio_Euro_01::~TfrmArchivio_Euro_01() = default;

// The keys press the toolbar's buttons, so each does what its button does,
// Ctrl+Q included (the question on unsaved edits, then the launcher).
void TfrmArchivio_Euro_01::setupKeys()
{
    ButtonKeys::attach(this, {{QKeySequence(Qt::CTRL | Qt::Key_S), ui->cmdSalva},
                              {QKeySequence(Qt::CTRL | Qt::Key_N), ui->cmdNuovo},
                              {QKeySequence(Qt::CTRL | Qt::Key_D), ui->cmdDuplica},
                              {QKeySequence(Qt::Key_PageUp), ui->cmdIndietro},
                              {QKeySequence(Qt::Key_PageDown), ui->cmdAvanti},
                              {QKeySequence(Qt::CTRL | Qt::Key_Home), ui->cmdPrimo},
                              {QKeySequence(Qt::CTRL | Qt::Key_End), ui->cmdUltimo},
                              {QKeySequence(Qt::CTRL | Qt::Key_F), ui->cmdTrova},
                              {QKeySequence(Qt::CTRL | Qt::Key_P), ui->cmdStampa},
                              {QKeySequence(Qt::CTRL | Qt::Key_Q), ui->cmdEsci},
                              {QKeySequence(Qt::Key_F1), ui->cmdGuida}});
    ButtonKeys::hintsAsTooltips(this);
}

void TfrmArchivio_Euro_01::setupFields()
{
    m_fields = {ui->txtDescrizione, ui->txtValore, ui->txtNazione, ui->txtAnno, ui->txtStamperia,
                ui->txtPeriodo, ui->txtTiratura, ui->txtTipologia, ui->txtCarta, ui->txtQuotazione,
                ui->txtVignetta, ui->txtBozzettista, ui->txtCatalogo, ui->txtLuogo, ui->txtColori,
                ui->txtDentellatura, ui->txtPossessore, ui->txtSerie, ui->txtTimbro,
                ui->txtConservazione, ui->txtRarita, ui->txtForma, ui->txtDimensioni,
                ui->txtCentratura, ui->txtNote};
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // Each edit holds no more characters than its field holds bytes.
        const int capacity = TSchedaFrancobollo::info(Field(i)).capacity;
        if (auto *edit = qobject_cast<QLineEdit *>(m_fields[i])) {
            edit->setMaxLength(capacity);
        } else if (auto *combo = qobject_cast<QComboBox *>(m_fields[i])) {
            combo->lineEdit()->setMaxLength(capacity);
            combo->setCurrentIndex(-1);
            // Free text stays as typed: no item completes what the user types.
            combo->setCompleter(nullptr);
        }
        OneLineValidator::install(m_fields[i]);
        m_fields[i]->installEventFilter(this);
    }
}

void TfrmArchivio_Euro_01::setupHints()
{
    // Every control reports the mouse moving over it; whatever control lies
    // under the mouse then decides what the hint line shows.
    setMouseTracking(true);
    for (QWidget *child : findChildren<QWidget *>()) {
        child->setMouseTracking(true);
        child->installEventFilter(this);
    }
}

void TfrmArchivio_Euro_01::watchForEdits()
{
    m_unsaved = new UnsavedCard(
        this, [this](TSchedaFrancobollo &card) { readCard(card); },
        [this] {
            cmdSalvaClick();
            return !m_unsaved->isEdited();
        });
    for (QWidget *field : m_fields)
        m_unsaved->watch(field);
    m_unsaved->watch(ui->chkMancolista);
}

void TfrmArchivio_Euro_01::setCatalog(const QString &filePath, const QString &name)
{
    ui->lblFile->setText(filePath);
    ui->lblNome->setText(name);
}

QString TfrmArchivio_Euro_01::catalogFile() const { return Text::trimmed(ui->lblFile->text()); }
QString TfrmArchivio_Euro_01::catalogName() const { return Text::trimmed(ui->lblNome->text()); }
QString TfrmArchivio_Euro_01::position() const { return Text::trimmed(ui->lblPosizione->text()); }

int TfrmArchivio_Euro_01::fieldIndex(const QObject *object) const
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[i] == object)
            return i;
    }
    return -1;
}

// The caption beside the field, without its colon: "Valore facciale".
QString TfrmArchivio_Euro_01::fieldCaption(int index) const
{
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (label->buddy() == m_fields[index]) {
            QString caption = Text::trimmed(label->text());
            if (caption.endsWith(u':'))
                caption.chop(1);
            return caption;
        }
    }
    return m_fields[index]->objectName();
}

QString TfrmArchivio_Euro_01::fieldText(int index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_fields[index]))
        return edit->text();
    return static_cast<QComboBox *>(m_fields[index])->currentText();
}

void TfrmArchivio_Euro_01::setFieldText(int index, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_fields[index]))
        edit->setText(text);
    else
        static_cast<QComboBox *>(m_fields[index])->setEditText(text);
}

QWidget *TfrmArchivio_Euro_01::nextField(QWidget *field) const
{
    const int index = fieldIndex(field);
    return m_fields[(index + 1) % m_fields.size()];
}

void TfrmArchivio_Euro_01::loadRecord(const TSchedaFrancobollo &card, qint64 position)
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        setFieldText(i, card.text(Field(i)));
    // A flag that is neither "Sì" nor "No" leaves the box as it was.
    if (const std::optional<bool> wanted = card.mancolista())
        ui->chkMancolista->setChecked(*wanted);
    ui->lblFile01->setText(card.text(TSchedaFrancobollo::File01));
    ui->lblFile02->setText(card.text(TSchedaFrancobollo::File02));
    ui->lblFile03->setText(card.text(TSchedaFrancobollo::File03));
    ui->lblDesc01->setText(card.text(TSchedaFrancobollo::Desc01));
    ui->lblDesc02->setText(card.text(TSchedaFrancobollo::Desc02));
    ui->lblDesc03->setText(card.text(TSchedaFrancobollo::Desc03));
    ui->lblPosizione->setText(QString::number(position));
    loadPhoto();
    m_unsaved->markClean(true);
}

void TfrmArchivio_Euro_01::readCard(TSchedaFrancobollo &card) const
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        card.setText(Field(i), fieldText(i));
    card.setMancolista(ui->chkMancolista->isChecked());
    card.setText(TSchedaFrancobollo::File01, ui->lblFile01->text());
    card.setText(TSchedaFrancobollo::File02, ui->lblFile02->text());
    card.setText(TSchedaFrancobollo::File03, ui->lblFile03->text());
    card.setText(TSchedaFrancobollo::Desc01, ui->lblDesc01->text());
    card.setText(TSchedaFrancobollo::Desc02, ui->lblDesc02->text());
    card.setText(TSchedaFrancobollo::Desc03, ui->lblDesc03->text());
}

void TfrmArchivio_Euro_01::clearCard()
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (auto *combo = qobject_cast<QComboBox *>(m_fields[i]))
            combo->setCurrentIndex(-1);
        setFieldText(i, QString());
    }
    ui->chkMancolista->setChecked(false);
    for (QLabel *label : {ui->lblFile01, ui->lblFile02, ui->lblFile03, ui->lblDesc01, ui->lblDesc02, ui->lblDesc03})
        label->clear();
    showBlankPhoto();
    ui->lblPosizione->clear();
    ui->txtDescrizione->setFocus();
    m_unsaved->markClean(false);
}

const CardPhoto &TfrmArchivio_Euro_01::photo() const
{
    return ui->imgFoto->photo();
}

bool TfrmArchivio_Euro_01::setPhotoFromFile(const QString &path)
{
    const std::optional<CardPhoto> picture = CardPhoto::fromFile(path);
    if (!picture)
        return false;
    ui->imgFoto->setPhoto(*picture);
    return true;
}

void TfrmArchivio_Euro_01::setPhoto(const QImage &image)
{
    ui->imgFoto->setPhoto(CardPhoto(image));
}

void TfrmArchivio_Euro_01::showBlankPhoto()
{
    ui->imgFoto->setPhoto(ui->imgBianco->photo());
}

void TfrmArchivio_Euro_01::loadPhoto()
{
    if (PhotoStore::ensureFolder()) {
        const QString path = PhotoStore::filePath(catalogName(), position());
        if (const std::optional<CardPhoto> picture = CardPhoto::fromFile(path, PhotoStore::folder())) {
            ui->imgFoto->setPhoto(*picture);
            return;
        }
    }
    showBlankPhoto();
}

bool TfrmArchivio_Euro_01::savePhoto()
{
    return PhotoStore::ensureFolder()
        && ui->imgFoto->photo().saveJpeg(PhotoStore::filePath(catalogName(), position()));
}

void TfrmArchivio_Euro_01::showAccessFailure()
{
    MessageBox::error(this, kAccessFailure);
}

void TfrmArchivio_Euro_01::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        clearCard();
        m_suggestions->refresh(catalogFile());
    }
}

void TfrmArchivio_Euro_01::closeEvent(QCloseEvent *event)
{
    event->ignore();
    if (m_unsaved->mayLeave())
        emit closed();
}

void TfrmArchivio_Euro_01::mouseMoveEvent(QMouseEvent *event)
{
    updateHint(childAt(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TfrmArchivio_Euro_01::updateHint(QWidget *under)
{
    // Buttons and the want-list box show their hint; fields and their
    // captions leave the line as it is; everything else is background.
    for (QWidget *w = under; w && w != this; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty()) {
            ui->panInfo->setText(w->statusTip());
            return;
        }
        if (fieldIndex(w) >= 0 || w->property("caption").toBool())
            return;
    }
    ui->panInfo->clear();
}

bool TfrmArchivio_Euro_01::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        updateHint(childAt(mapFromGlobal(global)));
        return QWidget::eventFilter(watched, event);
    }
    const int index = fieldIndex(watched);
    if (index >= 0 && WindowFrame::isEnterKey(event)) {
        nextField(m_fields[index])->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (index >= 0 && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // A pick list forgets its chosen item whenever it is entered; the
        // text, which is what gets stored, stays.
        if (auto *combo = qobject_cast<QComboBox *>(m_fields[index])) {
            const QString text = combo->currentText();
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmArchivio_Euro_01::navigate(Button button)
{
    CatalogFile file(catalogFile());
    if (!file.open(CatalogFile::Mode::Read)) {
        showAccessFailure();
        return;
    }
    const CardNavigation::Step step = CardNavigation::target(button, file.count(), position());
    TSchedaFrancobollo card;
    switch (step.kind) {
    case CardNavigation::Step::Nothing:
        return;
    case CardNavigation::Step::EmptyCatalog:
        file.close();
        if (step.clearPosition)
            ui->lblPosizione->clear();
        MessageBox::information(this, kEmptyCatalog);
        return;
    case CardNavigation::Step::Failure:
        file.close();
        showAccessFailure();
        return;
    case CardNavigation::Step::Show:
        break;
    }
    // The question, and a save, come with the catalog closed; the target
    // stays, since records never move.
    if (m_unsaved->isEdited()) {
        file.close();
        if (!m_unsaved->mayLeave())
            return;
        if (!file.open(CatalogFile::Mode::Read)) {
            showAccessFailure();
            return;
        }
    }
    const bool read = file.read(step.position, card);
    file.close();
    if (!read) {
        showAccessFailure();
        return;
    }
    loadRecord(card, step.position);
}

void TfrmArchivio_Euro_01::cmdPrimoClick() { navigate(Button::Primo); }
void TfrmArchivio_Euro_01::cmdIndietroClick() { navigate(Button::Indietro); }
void TfrmArchivio_Euro_01::cmdAvantiClick() { navigate(Button::Avanti); }
void TfrmArchivio_Euro_01::cmdUltimoClick() { navigate(Button::Ultimo); }

void TfrmArchivio_Euro_01::cmdSalvaClick()
{
    // No field keeps the focus while the card is read.
    ui->btnFocus->setFocus(Qt::OtherFocusReason);
    if (QWidget *focused = focusWidget(); focused && focused != ui->btnFocus)
        focused->clearFocus();

    const int missing = CardNavigation::firstMissingRequired(
        {fieldText(Field::Descrizione), fieldText(Field::Valore), fieldText(Field::Nazione), fieldText(Field::Anno)});
    if (missing >= 0) {
        MessageBox::warning(this, kRequired[missing]);
        m_fields[missing]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A character the catalog cannot hold would be stored as "?".
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (!Cp1252::canEncode(Text::trimmed(fieldText(i)))) {
            MessageBox::warning(this, kNotStorable.arg(fieldCaption(i)));
            m_fields[i]->setFocus(Qt::OtherFocusReason);
            return;
        }
    }

    CatalogFile file(catalogFile());
    if (!openToWrite(file)) {
        showAccessFailure();
        return;
    }
    TSchedaFrancobollo card;
    readCard(card);
    const CardNavigation::Save target = CardNavigation::saveTarget(file.count(), position());
    qint64 written = 0;
    if (target.kind == CardNavigation::Save::Append)
        written = file.append(card);
    else if (target.kind == CardNavigation::Save::Overwrite && file.overwrite(target.position, card))
        written = target.position;
    file.close();
    if (written == 0) {
        showAccessFailure();
        return;
    }

    // The photo is named after the position, so the position comes first.
    ui->lblPosizione->setText(QString::number(written));
    m_unsaved->markClean(true);
    m_suggestions->refresh(catalogFile());
    const bool photoSaved = savePhoto();
    MessageBox::information(this, target.kind == CardNavigation::Save::Append ? kInserted : kSaved);
    // The record stays saved; the picture stays on screen so that pressing
    // save again can store it.
    if (!photoSaved)
        MessageBox::warning(this, kPhotoNotSaved);
}

// Another program saving into the same catalog holds it for a moment; the
// hourglass shows while the save waits for it.
bool TfrmArchivio_Euro_01::openToWrite(CatalogFile &file)
{
    BusyCursor busy;
    return file.open(CatalogFile::Mode::Write, [&busy] { busy.show(); });
}

void TfrmArchivio_Euro_01::cmdNuovoClick()
{
    if (m_unsaved->mayLeave())
        clearCard();
}

void TfrmArchivio_Euro_01::cmdDuplicaClick()
{
    if (position().isEmpty()) {
        MessageBox::warning(this, kDuplicateNew);
        return;
    }
    for (QLabel *label : {ui->lblFile01, ui->lblFile02, ui->lblFile03, ui->lblDesc01, ui->lblDesc02, ui->lblDesc03})
        label->clear();
    ui->lblPosizione->clear();
    showBlankPhoto();
    // The copy lives only on screen until it is saved.
    m_unsaved->markClean(false);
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

void TfrmArchivio_Euro_01::openListWindow(ResultListWindow &window)
{
    connect(&window, &ResultListWindow::cardChosen, this, &TfrmArchivio_Euro_01::openListedCard);
    window.exec();
}

bool TfrmArchivio_Euro_01::openListedCard(qint64 position, const QString &line)
{
    if (!m_unsaved->mayLeave())
        return false;
    TSchedaFrancobollo card;
    {
        CatalogFile file(catalogFile());
        if (!file.open(CatalogFile::Mode::Read) || !file.read(position, card))
            return false;
    }
    // The list window is modal, so the card cannot have changed; a line that
    // no longer matches means another program wrote the file meanwhile.
    if (Text::trimmed(ResultLine::text(card)) != Text::trimmed(line))
        return false;
    loadRecord(card, position);
    return true;
}

// The export and slide-show windows: a fresh window each time, shown modally
// and destroyed once closed, timer and all. They read the open catalog and
// write nothing back.
void TfrmArchivio_Euro_01::cmdEsportaClick()
{
    TfrmExpEuro_01 window(this, catalogFile());
    connect(&window, &TfrmExpEuro_01::helpRequested, this, [this, &window] { emit exportHelpRequested(&window); });
    window.exec();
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
    for (int i = 0; i < int(m_fields.size()); ++i)
        sheet.fields.append({m_fields[i]->objectName(), fieldText(i)});
    sheet.photo = ui->imgFoto->photo();
    return sheet;
}

// The photo under the picture, the attachments and the webcam. Loading,
// copying, clearing and zooming act on the picture on screen only: the
// photo store changes when the card is saved.
void TfrmArchivio_Euro_01::connectPhotoButtons()
{
    connect(ui->btnCaricaFoto, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::btnCaricaFotoClick);
    connect(ui->btnSalvaFoto, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::btnSalvaFotoClick);
    connect(ui->btnCancFoto, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::btnCancFotoClick);
    connect(ui->btnZoomFoto, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::btnZoomFotoClick);
    connect(ui->cmdFile, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::cmdFileClick);
    connect(ui->btnWebcam, &QAbstractButton::clicked, this, &TfrmArchivio_Euro_01::btnWebcamClick);
}

void TfrmArchivio_Euro_01::btnCaricaFotoClick()
{
    const QString path = PhotoFiles::askPictureToLoad(this);
    if (path.isEmpty())
        return;
    if (!setPhotoFromFile(path))
        showBlankPhoto();
}

void TfrmArchivio_Euro_01::btnSalvaFotoClick()
{
    PhotoFiles::saveCopy(this, photo());
}

void TfrmArchivio_Euro_01::btnCancFotoClick()
{
    showBlankPhoto();
}

void TfrmArchivio_Euro_01::btnZoomFotoClick()
{
    TfrmZoom zoom(this);
    zoom.setPhoto(photo());
    zoom.exec();
}

// The card's attachments live in the hidden labels until the card is saved.
void TfrmArchivio_Euro_01::cmdFileClick()
{
    const std::array<QLabel *, 6> labels{ui->lblFile01, ui->lblDesc01, ui->lblFile02,
                                         ui->lblDesc02, ui->lblFile03, ui->lblDesc03};
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    TfrmAllegaCartella window(this);
    window.setCallerTag(CallerTag::catalogWindow());
    window.setAttachments(texts);
    connect(&window, &TfrmAllegaCartella::applied, this, [this, &labels](const QStringList &applied) {
        for (int i = 0; i < int(labels.size()); ++i)
            labels[i]->setText(applied.value(i));
        m_unsaved->touch();
    });
    window.exec();
}

// An imported frame is a picture of the program's own: saving the card
// encodes it as JPEG at the camera's resolution.
void TfrmArchivio_Euro_01::btnWebcamClick()
{
    TfrmWebCam window(this);
    window.setCallerTag(CallerTag::catalogWindow());
    connect(&window, &TfrmWebCam::photoImported, this, &TfrmArchivio_Euro_01::setPhoto);
    window.exec();
}
