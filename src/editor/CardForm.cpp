/*
 * Binds a card window's edit and combo fields, its mancolista box and its attachment labels to a
 * TSchedaFrancobollo: field i maps to Field(i), and attachment label i maps to entry i of
 * kAttachmentFields. setUp() sets each field's length limit and validator; load() and read() copy
 * in each direction, and clear() empties the form. fieldEvent() takes a watched object and event,
 * consumes Enter on a field by moving the focus to next(index), and returns false for everything
 * else.
 */
#include "editor/CardForm.h"

#include "desktop/WindowFrame.h"
#include "editor/OneLineValidator.h"
#include "storage/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
using Field = TSchedaFrancobollo::Field;
// Attachment label i reads and writes entry i, alternating file and description for three
// attachments.
constexpr Field kAttachmentFields[]
    = { TSchedaFrancobollo::File01, TSchedaFrancobollo::Desc01, TSchedaFrancobollo::File02,
        TSchedaFrancobollo::Desc02, TSchedaFrancobollo::File03, TSchedaFrancobollo::Desc03 };
} // namespace

CardForm::CardForm(QWidget *window, const Fields &fields, QCheckBox *mancolista, const Attachments &attachments)
    : m_window(window)
    , m_fields(fields)
    , m_mancolista(mancolista)
    , m_attachments(attachments)
{
}

void CardForm::setUp()
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // Each field's typed length is limited to the capacity the card gives for that field.
        const int capacity = TSchedaFrancobollo::info(Field(i)).capacity;
        if (auto *edit = qobject_cast<QLineEdit *>(m_fields[i])) {
            edit->setMaxLength(capacity);
        } else if (auto *combo = qobject_cast<QComboBox *>(m_fields[i])) {
            combo->lineEdit()->setMaxLength(capacity);
            // Index -1 selects no item, so the combo starts empty rather than showing its first
            // entry.
            combo->setCurrentIndex(-1);
            // Free text stays as typed: no item completes what the user types.
            combo->setCompleter(nullptr);
        }
        OneLineValidator::install(m_fields[i]);
    }
}

void CardForm::load(const TSchedaFrancobollo &card)
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        setText(i, card.text(Field(i)));
    // A flag that is neither "Sì" nor "No" leaves the box as it was.
    if (const std::optional<bool> wanted = card.mancolista())
        m_mancolista->setChecked(*wanted);
    for (int i = 0; i < int(m_attachments.size()); ++i)
        m_attachments[i]->setText(card.text(kAttachmentFields[i]));
}

void CardForm::read(TSchedaFrancobollo &card) const
{
    for (int i = 0; i < int(m_fields.size()); ++i)
        card.setText(Field(i), text(i));
    // The box's state is always written, so a card loaded with a flag that was neither value comes
    // back with the box's state.
    card.setMancolista(m_mancolista->isChecked());
    for (int i = 0; i < int(m_attachments.size()); ++i)
        card.setText(kAttachmentFields[i], m_attachments[i]->text());
}

void CardForm::clear()
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        // The selection is dropped before the text is emptied.
        if (auto *combo = qobject_cast<QComboBox *>(m_fields[i]))
            combo->setCurrentIndex(-1);
        setText(i, QString());
    }
    m_mancolista->setChecked(false);
    clearAttachments();
}

QStringList CardForm::attachments() const
{
    QStringList texts;
    for (const QLabel *label : m_attachments)
        texts << label->text();
    return texts;
}

void CardForm::setAttachments(const QStringList &texts)
{
    // value(i) gives an empty text past the end of the list, so a shorter list blanks the
    // remaining labels.
    for (int i = 0; i < int(m_attachments.size()); ++i)
        m_attachments[i]->setText(texts.value(i));
}

bool CardForm::fieldEvent(QObject *watched, QEvent *event)
{
    const int index = indexOf(watched);
    // Returning true keeps the field itself from also handling the Enter key.
    if (index >= 0 && WindowFrame::isEnterKey(event)) {
        next(index)->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Focus coming back from the combo's own drop-down list is left alone, so an item just picked
    // there stays selected.
    if (index >= 0 && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        // The text, which is what gets stored, stays.
        if (auto *combo = qobject_cast<QComboBox *>(m_fields[index])) {
            const QString text = combo->currentText();
            // For example, with the item "Nuovo" selected, the combo ends with no item selected
            // and the edit text "Nuovo".
            combo->setCurrentIndex(-1);
            combo->setEditText(text);
        }
    }
    return false;
}

int CardForm::indexOf(const QObject *object) const
{
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[i] == object)
            return i;
    }
    // Objects that are not fields give -1, and fieldEvent() passes their events on.
    return -1;
}

QString CardForm::text(int index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_fields[index]))
        return edit->text();
    // Any field that is not a QLineEdit is taken to be a QComboBox.
    return static_cast<QComboBox *>(m_fields[index])->currentText();
}

QStringList CardForm::texts() const
{
    QStringList out;
    for (int i = 0; i < int(m_fields.size()); ++i)
        out << text(i);
    return out;
}

void CardForm::setText(int index, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(m_fields[index]))
        edit->setText(text);
    else
        static_cast<QComboBox *>(m_fields[index])->setEditText(text);
}

QString CardForm::caption(int index) const
{
    // The caption is the text of the label whose buddy is the field, trimmed and without a final
    // colon ("Paese:" gives "Paese"); with no such label, the field's object name is used.
    for (const QLabel *label : m_window->findChildren<QLabel *>()) {
        if (label->buddy() == m_fields[index]) {
            QString caption = Text::trimmed(label->text());
            if (caption.endsWith(u':'))
                caption.chop(1);
            return caption;
        }
    }
    return m_fields[index]->objectName();
}
