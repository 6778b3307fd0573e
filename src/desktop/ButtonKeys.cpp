#include "desktop/ButtonKeys.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

ButtonKeys::ButtonKeys(QWidget *window, const Table &table)
    : QObject(window)
    , m_window(window)
    , m_table(table)
{
    watch(window);
    for (QWidget *child : window->findChildren<QWidget *>())
        watch(child);
}

void ButtonKeys::attach(QWidget *window, const Table &table)
{
    new ButtonKeys(window, table);
}

void ButtonKeys::escapeCloses(QWidget *window, QAbstractButton *closeButton)
{
    attach(window, { { QKeySequence(Qt::Key_Escape), closeButton } });
}

void ButtonKeys::hintsAsTooltips(QWidget *window)
{
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (button->text().isEmpty() && button->toolTip().isEmpty() && !button->statusTip().isEmpty())
            button->setToolTip(button->statusTip());
    }
}

// Pop-up lists and other windows of their own keep their keys.
void ButtonKeys::watch(QWidget *widget)
{
    if (widget->window() == m_window)
        widget->installEventFilter(this);
}

QAbstractButton *ButtonKeys::buttonFor(const QEvent *event) const
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    // PgUp and PgDn of the keypad count as the same keys.
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    for (const auto &[sequence, button] : m_table) {
        if (sequence == pressed)
            return button;
    }
    return nullptr;
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The key comes to the focused control as a key press, where the
        // filter takes it, rather than to the control's own shortcuts.
        if (buttonFor(event)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (QAbstractButton *button = buttonFor(event)) {
            if (button->isEnabled() && m_window->isVisible())
                button->click();
            return true;
        }
        break;
    case QEvent::ChildAdded:
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watch(child);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
