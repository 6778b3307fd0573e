/*
 * Tracks whether the user changed the card since markClean(). Watched controls only set m_touched.
 * isEdited() then compares the card read from the screen with the snapshot taken at markClean().
 * mayLeave() turns that into the Sì/No/Annulla question, with the new-card or edited-card text
 * chosen by how the snapshot was taken.
 */
#include "editor/UnsavedCard.h"

#include "desktop/MessageBox.h"
#include "desktop/MessageParagraphs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace {
const QString kEditedCard
    = QStringLiteral("Le modifiche apportate alla scheda corrente non sono state salvate in archivio." PARAGRAPH_CRLF
                     "Si vogliono salvare le modifiche prima di proseguire?");
const QString kNewCard = QStringLiteral("La scheda corrente non è ancora stata inserita in archivio." PARAGRAPH_CRLF
                                        "Si vuole inserirla in archivio prima di proseguire?");
} // namespace

UnsavedCard::UnsavedCard(QWidget *window, Read read, Save save)
    : QObject(window)
    , m_window(window)
    , m_read(std::move(read))
    , m_save(std::move(save))
{
}

void UnsavedCard::watch(QWidget *control)
{
    // Hooked only to signals raised by the user (textEdited, activated, clicked), so text the
    // program sets never marks the card.
    const auto touched = [this] { m_touched = true; };
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, touched);
        connect(combo, &QComboBox::activated, this, touched);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        connect(edit, &QLineEdit::textEdited, this, touched);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        connect(button, &QAbstractButton::clicked, this, touched);
    }
}

void UnsavedCard::markClean(bool inFile)
{
    m_cleanIsNew = !inFile;
    // The snapshot is reset first. A card in the file is read back from the screen; a new card's
    // snapshot stays empty with the want-list flag off.
    m_clean = TSchedaFrancobollo();
    if (inFile)
        m_read(m_clean);
    else
        m_clean.setMancolista(false);
    m_touched = false;
}

bool UnsavedCard::isEdited() const
{
    // Without any edit signal the screen is not read at all.
    if (!m_touched)
        return false;
    TSchedaFrancobollo now;
    m_read(now);
    // Touched but compared equal: typing that was undone back to the snapshot counts as no edit.
    return !(now == m_clean);
}

bool UnsavedCard::mayLeave()
{
    if (!isEdited())
        return true;
    switch (MessageBox::ask(m_window, m_cleanIsNew ? kNewCard : kEditedCard)) {
    case MessageBox::Yes:
        // A save that stops (a required field, the file refused) keeps the
        // user on the card, with its own message already shown.
        return m_save();
    case MessageBox::No:
        return true;
    // Annulla, or any other answer such as closing the box, keeps the user on the card.
    default:
        return false;
    }
}
