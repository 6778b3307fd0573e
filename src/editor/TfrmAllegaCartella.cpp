#include "editor/TfrmAllegaCartella.h"

#include "ui_TfrmAllegaCartella.h"

#include "desktop/ButtonKeys.h"
#include "desktop/CallerTag.h"
#include "desktop/FileDialog.h"
#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"
#include "desktop/TMisc.h"
#include "desktop/WindowFrame.h"
#include "storage/AttachmentFolder.h"
#include "storage/Text.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kTitle = QStringLiteral("Selezionare il file da allegare:");
const QString kFilter = QStringLiteral("Tutti i file (*)");
const QString kOverwrite = QStringLiteral(
    "Attenzione: nella cartella dei documenti allegati è presente un file con lo stesso nome." PARAGRAPH_CRLF
    "Si vuole sovrascrivere il file esistente?");

} // namespace

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *catalogWindow)
    : QDialog(catalogWindow)
    , ui(std::make_unique<Ui::TfrmAllegaCartella>())
{
    ui->setupUi(this);
    WindowFrame::makeFixed(this, QSize(634, 534));
    m_slots = { {
        { ui->txtFile01, ui->txtDesc01, ui->btnSfoglia01, ui->btnApri01, ui->imgCancella01 },
        { ui->txtFile02, ui->txtDesc02, ui->btnSfoglia02, ui->btnApri02, ui->imgCancella02 },
        { ui->txtFile03, ui->txtDesc03, ui->btnSfoglia03, ui->btnApri03, ui->imgCancella03 },
    } };
    for (const Slot &slot : m_slots) {
        connect(slot.sfoglia, &QAbstractButton::clicked, this, [this, slot] { btnSfogliaClick(slot); });
        connect(slot.apri, &QAbstractButton::clicked, this, [this, slot] { btnApriClick(slot); });
        connect(slot.cancella, &QAbstractButton::clicked, this, [this, slot] { imgCancellaClick(slot); });
        connect(slot.file, &QLineEdit::textChanged, this, [this, slot] { txtFileChange(slot); });
    }
    connect(ui->btnApplica, &QAbstractButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
    connect(ui->btnAnnulla, &QAbstractButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
    ButtonKeys::escapeCloses(this, ui->btnAnnulla);
}

TfrmAllegaCartella::~TfrmAllegaCartella() = default;

void TfrmAllegaCartella::setCallerTag(const QString &tag)
{
    ui->lblMemory->setText(tag);
}

void TfrmAllegaCartella::setAttachments(const QStringList &texts)
{
    for (int i = 0; i < int(m_slots.size()); ++i) {
        m_slots[i].file->setText(Text::trimmed(texts.value(2 * i)));
        m_slots[i].desc->setText(Text::trimmed(texts.value(2 * i + 1)));
    }
}

void TfrmAllegaCartella::txtFileChange(const Slot &slot)
{
    slot.apri->setEnabled(!Text::trimmed(slot.file->text()).isEmpty());
}

// The copy is made at once and never undone, whatever the window's ending,
// under the chosen file's name as every system can hold it.
// Failures end the handler silently. The slot keeps the chosen name unless
// a file of that name stays there with other contents: then it shows what
// it showed before, or nothing when that was the very file, now damaged.
void TfrmAllegaCartella::btnSfogliaClick(const Slot &slot)
{
    const QString source = FileDialog::getOpenFileName(this, kTitle, QString(), kFilter);
    if (source.isEmpty())
        return;
    // Under a name every system holds, so the card's link and the backup
    // agree wherever the collection goes.
    const QString name = AttachmentFolder::storableName(QFileInfo(source).fileName());
    const QString before = slot.file->text();
    slot.file->setText(name);
    const QString target = AttachmentFolder::pathOf(name);
    if (target.isEmpty() || !AttachmentFolder::ensureFolder())
        return;
    if (QFileInfo::exists(target) && !MessageBox::confirm(this, kOverwrite))
        return;
    bool damaged = false;
    if (AttachmentFolder::copyIn(source, target, &damaged) || !QFileInfo::exists(target))
        return;
    const bool sameFile = AttachmentFolder::pathOf(before) == target;
    slot.file->setText(damaged && sameFile ? QString() : before);
}

// The desktop opens the file with its program; a missing file, or a name
// that is no bare name, opens nothing and says nothing.
void TfrmAllegaCartella::btnApriClick(const Slot &slot)
{
    const QString path = AttachmentFolder::pathOf(slot.file->text());
    if (path.isEmpty())
        return;
    TMisc::Open(u'"' + QDir::toNativeSeparators(path) + u'"');
}

void TfrmAllegaCartella::imgCancellaClick(const Slot &slot)
{
    slot.file->clear();
}

void TfrmAllegaCartella::btnApplicaClick()
{
    if (Text::trimmed(ui->lblMemory->text()) != CallerTag::catalogWindow())
        return;
    QStringList texts;
    for (const Slot &slot : m_slots)
        texts << Text::trimmed(slot.file->text()) << Text::trimmed(slot.desc->text());
    emit applied(texts);
    accept();
}

void TfrmAllegaCartella::btnAnnullaClick()
{
    reject();
}
