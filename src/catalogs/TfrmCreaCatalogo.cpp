/*
 * Creates an empty catalog file in the program folder, named after what the user types plus a .fil
 * suffix. Key presses reach the edit only through the event filter, which drops refused characters
 * as they are typed. The apply click then checks the trimmed name in this order: not empty,
 * staying in the folder, short enough for the photo names, and not already a file. Each refused
 * check warns and leaves the window open, and success reports and closes. A close never hides the
 * widget itself: closeEvent refuses it and emits closed(), so the launcher decides what comes
 * next.
 */
#include "catalogs/TfrmCreaCatalogo.h"

#include "ui_TfrmCreaCatalogo.h"

#include "desktop/ButtonKeys.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/WindowFrame.h"
#include "storage/CatalogList.h"
#include "storage/PhotoStore.h"
#include "storage/ProgramFolder.h"
#include "storage/Text.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

namespace {
const QString kNoName
    = QStringLiteral("Attenzione: per creare l'archivio è necessario indicare il nome del nuovo catalogo.");
const QString kOutsideFolder
    = QStringLiteral("Attenzione: il nome del catalogo non può contenere i caratteri / \\ e :." PARAGRAPH_CRLF
                     "Inserire un nome diverso.");
const QString kNameTaken
    = QStringLiteral("Attenzione: il nome del catalogo indicato è già stato utilizzato in precedenza." PARAGRAPH_CRLF
                     "Inserire un nome diverso oppure, se si desidera aprire un catalogo già creato, "
                     "premere il pulsante Apri catalogo esistente.");
const QString kNameTooLong = QStringLiteral("Attenzione: il nome del catalogo indicato è troppo lungo per dare un nome "
                                            "alle foto delle sue schede." PARAGRAPH_CRLF "Inserire un nome più breve.");
const QString kCreated
    = QStringLiteral("Il file di archivio relativo al nuovo catalogo è stato creato con successo." PARAGRAPH_CRLF
                     "E' ora possibile visualizzarlo nell'elenco dei cataloghi esistenti.");
const int kMaxNameLength = 250;
} // namespace

TfrmCreaCatalogo::TfrmCreaCatalogo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmCreaCatalogo>())
{
    ui->setupUi(this);
    WindowFrame::makeMaximised(this);
    // Typing stops at 250 characters, but a shorter name can still fail the PhotoStore::namesFit
    // check in btnApplicaClick.
    ui->txtFile->setMaxLength(kMaxNameLength);
    // The window sees the edit's key presses first, in eventFilter, so a refused character never
    // reaches the edit.
    ui->txtFile->installEventFilter(this);
    connect(ui->btnApplica, &QAbstractButton::clicked, this, &TfrmCreaCatalogo::btnApplicaClick);
    connect(ui->btnAnnulla, &QAbstractButton::clicked, this, &TfrmCreaCatalogo::btnAnnullaClick);
    connect(ui->imgGuida, &QAbstractButton::clicked, this, &TfrmCreaCatalogo::helpRequested);
    // F1 clicks the help picture wherever the focus is in the window, so it emits helpRequested
    // exactly as a mouse click does.
    ButtonKeys::attach(this, { { QKeySequence(Qt::Key_F1), ui->imgGuida } });
}

TfrmCreaCatalogo::~TfrmCreaCatalogo() = default;

void TfrmCreaCatalogo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for resets the form; a spontaneous show from the window system
    // keeps the typed name.
    if (!event->spontaneous())
        FormShow();
}

void TfrmCreaCatalogo::closeEvent(QCloseEvent *event)
{
    // The close is refused, so the widget stays as it is and the launcher, told through closed(),
    // acts on it. Both the success path and Annulla end here through close().
    event->ignore();
    emit closed();
}

bool TfrmCreaCatalogo::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key press, so the edit never inserts it; every other event takes
    // its usual path.
    if (watched == ui->txtFile && event->type() == QEvent::KeyPress
        && txtFileKeyDown(static_cast<QKeyEvent *>(event)->text()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void TfrmCreaCatalogo::FormShow()
{
    ui->txtFile->clear();
    ui->txtFile->setFocus();
}

// True when the keystroke is swallowed. Pasted text does not come this way.
bool TfrmCreaCatalogo::txtFileKeyDown(const QString &typed)
{
    // One key press can carry several characters in text(), and a single refused one drops the
    // whole press.
    for (QChar c : typed) {
        if (CatalogList::isRefusedCharacter(c))
            return true;
    }
    return false;
}

void TfrmCreaCatalogo::btnApplicaClick()
{
    // The path label is cleared first, so a failed check leaves nothing stale in it; it is filled
    // only after the three name checks pass.
    ui->lblFile->clear();
    const QString name = Text::trimmed(ui->txtFile->text());
    if (name.isEmpty()) {
        MessageBox::warning(this, kNoName);
        ui->txtFile->setFocus();
        return;
    }
    // A separator pasted into the name would put the file somewhere else.
    if (!CatalogList::staysInFolder(name)) {
        MessageBox::warning(this, kOutsideFolder);
        ui->txtFile->setFocus();
        return;
    }
    // Every card's photo is named after the catalog: a catalog whose photos
    // could not be stored is never made.
    if (!PhotoStore::namesFit(name)) {
        MessageBox::warning(this, kNameTooLong);
        ui->txtFile->setFocus();
        return;
    }
    // Nothing is put between the folder path and the name, so ProgramFolder::path() must end in a
    // separator; for the name Vini the result is that path followed by Vini.fil.
    const QString path = ProgramFolder::path() + name + QStringLiteral(".fil");
    ui->lblFile->setText(path);
    const QFileInfo existing(path);
    // A folder of that name is not a catalog: creating the file fails there.
    if (existing.exists() && !existing.isDir()) {
        MessageBox::warning(this, kNameTaken);
        return;
    }
    QString error;
    // On failure createEmpty puts its reason in error, and the window stays open with the name so
    // the user can try again.
    if (!CatalogList::createEmpty(path, &error)) {
        MessageBox::errorReport(this, error);
        return;
    }
    MessageBox::information(this, kCreated);
    // close() goes through closeEvent, so a successful creation also ends with closed().
    close();
}

void TfrmCreaCatalogo::btnAnnullaClick()
{
    close();
}
