/*
 * Chooses a catalog file of the program folder to open, or deletes one. Two labels hold the state:
 * lblMemory holds the route, "avvio" or "francobolli", and lblFile holds a path. Every close goes
 * through closeEvent, which ignores the event and lets FormClose emit either catalogChosen, with
 * the path and the catalog's name, or closed. The window itself stays up for the receivers to
 * handle. Each show the program asks for resets the route and refills the list.
 */
#include "catalogs/TfrmApriCatalogo.h"

#include "ui_TfrmApriCatalogo.h"

#include "desktop/ButtonKeys.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/WindowFrame.h"
#include "storage/CatalogList.h"
#include "storage/ProgramFolder.h"
#include "storage/Text.h"

#include <QCloseEvent>
#include <QFile>

namespace {
const QString kEmptyList = QStringLiteral("Attenzione: l'elenco non contiene nessun catalogo.");
const QString kSelectToOpen
    = QStringLiteral("Attenzione: selezionare il catalogo dall'elenco prima di premere il pulsante Apri archivio.");
const QString kSelectToDelete
    = QStringLiteral("Attenzione: selezionare dall'elenco il catalogo da eliminare prima di premere il pulsante "
                     "del cestino.");
const QString kConfirmDelete
    = QStringLiteral("Si sta per eliminare il catalogo selezionato. Si ricorda che il file eliminato non potrà "
                     "essere recuperato." PARAGRAPH_CRLF "Si conferma l'eliminazione dell'archivio?");
const QString kDeleted = QStringLiteral("Il catalogo è stato eliminato con successo.");

// Where the window goes when it closes.
const QString kToLauncher = QStringLiteral("avvio");
// Compared with the trimmed text of lblMemory; any other text there counts as the launcher route.
const QString kToCatalog = QStringLiteral("francobolli");
} // namespace

TfrmApriCatalogo::TfrmApriCatalogo(QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TfrmApriCatalogo>())
{
    ui->setupUi(this);
    WindowFrame::makeMaximised(this);
    connect(ui->btnApri, &QAbstractButton::clicked, this, &TfrmApriCatalogo::btnApriClick);
    connect(ui->btnAnnulla, &QAbstractButton::clicked, this, &TfrmApriCatalogo::btnAnnullaClick);
    connect(ui->btnElimina, &QAbstractButton::clicked, this, &TfrmApriCatalogo::btnEliminaClick);
    // The help picture forwards its click directly as the helpRequested signal.
    connect(ui->imgGuida, &QAbstractButton::clicked, this, &TfrmApriCatalogo::helpRequested);
    ButtonKeys::attach(this, { { QKeySequence(Qt::Key_F1), ui->imgGuida } });
    setUpChoosing();
}

// The list marks no entry until the user picks one: the first entry would
// otherwise look chosen, taking the focus, while "Apri archivio" answers that
// nothing is. A double click on an entry opens it.
void TfrmApriCatalogo::setUpChoosing()
{
    QItemSelectionModel *selection = ui->lstFiles->selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this, [selection](const QModelIndex &current) {
        // A current index is dropped only while nothing is selected, so moving the current item
        // alone never marks an entry.
        if (current.isValid() && !selection->hasSelection())
            selection->clearCurrentIndex();
    });
    // A double click goes through the same checks as the "Apri archivio" button.
    connect(ui->lstFiles, &QListWidget::itemDoubleClicked, this, &TfrmApriCatalogo::btnApriClick);
}

TfrmApriCatalogo::~TfrmApriCatalogo() = default;

void TfrmApriCatalogo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmApriCatalogo::closeEvent(QCloseEvent *event)
{
    // Ignored on every close, so the window remains and FormClose reports where to go next.
    event->ignore();
    FormClose();
}

void TfrmApriCatalogo::FormShow()
{
    // Reset on each show, so a choice made on an earlier visit cannot carry over.
    ui->lblMemory->setText(kToLauncher);
    ui->lblFile->setText(ProgramFolder::path());
    fillList();
}

void TfrmApriCatalogo::FormClose()
{
    const QListWidgetItem *entry = selectedEntry();
    // Both conditions must hold. "Annulla", or a close from elsewhere, leaves the route at "avvio"
    // and emits closed.
    if (Text::trimmed(ui->lblMemory->text()) != kToCatalog || !entry) {
        emit closed();
        return;
    }
    const QString fileName = entry->text();
    ui->lblFile->setText(ProgramFolder::path() + Text::trimmed(fileName));
    // The path is built again from the selected entry, and the name comes from
    // CatalogList::catalogName on the untrimmed entry text.
    emit catalogChosen(Text::trimmed(ui->lblFile->text()), CatalogList::catalogName(fileName));
}

void TfrmApriCatalogo::fillList()
{
    ui->lstFiles->clear();
    ui->lstFiles->addItems(CatalogList::files(ProgramFolder::path()));
    // The list is left unselected so the user must pick; the count in the message is the number of
    // files listed, zero included.
    ui->lstFiles->clearSelection();
    ui->lblCreati->setText(QStringLiteral("Sono stati creati %1 cataloghi filatelici.").arg(ui->lstFiles->count()));
}

// The item the user picked; the list's current item alone is not a choice.
QListWidgetItem *TfrmApriCatalogo::selectedEntry() const
{
    const QList<QListWidgetItem *> selected = ui->lstFiles->selectedItems();
    // When several items are selected, the first of selectedItems is taken.
    return selected.isEmpty() ? nullptr : selected.first();
}

// The selected entry, or nothing after telling the user why there is none.
const QListWidgetItem *TfrmApriCatalogo::chosenEntry(const QString &noSelection)
{
    // An empty list gets its own message, ahead of the missing-selection one.
    if (ui->lstFiles->count() == 0) {
        MessageBox::warning(this, kEmptyList);
        return nullptr;
    }
    const QListWidgetItem *entry = selectedEntry();
    if (!entry)
        MessageBox::warning(this, noSelection);
    return entry;
}

void TfrmApriCatalogo::btnApriClick()
{
    const QListWidgetItem *entry = chosenEntry(kSelectToOpen);
    if (!entry)
        return;
    ui->lblFile->setText(ProgramFolder::path() + Text::trimmed(entry->text()));
    // Setting the route before close() is what makes FormClose emit catalogChosen.
    ui->lblMemory->setText(kToCatalog);
    close();
}

void TfrmApriCatalogo::btnAnnullaClick()
{
    close();
}

void TfrmApriCatalogo::btnEliminaClick()
{
    const QListWidgetItem *entry = chosenEntry(kSelectToDelete);
    if (!entry)
        return;
    if (!MessageBox::confirm(this, kConfirmDelete))
        return;
    ui->lblFile->setText(ProgramFolder::path() + Text::trimmed(entry->text()));
    // The success message appears only if QFile::remove reports success.
    if (QFile::remove(ui->lblFile->text()))
        MessageBox::information(this, kDeleted);
    // Whatever the removal did, the route goes back to "avvio", the path is cleared and the list
    // is read again from the folder.
    ui->lblMemory->setText(kToLauncher);
    ui->lblFile->clear();
    fillList();
}
