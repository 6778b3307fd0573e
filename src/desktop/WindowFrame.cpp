#include "desktop/WindowFrame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace WindowFrame {

void makeFixed(QWidget *window, const QSize &clientSize)
{
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(clientSize);
    if (const QScreen *screen = window->screen()) {
        QRect place(QPoint(0, 0), clientSize);
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

void makeMaximised(QWidget *window)
{
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->setWindowState(Qt::WindowMaximized);
}

bool isEnterKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace WindowFrame

FocusHighlight::FocusHighlight(QWidget *field, QWidget *highlight)
    : QObject(field)
    , m_highlight(highlight)
{
    field->installEventFilter(this);
    m_highlight->setVisible(field->hasFocus());
}

void FocusHighlight::attach(QWidget *field, QWidget *highlight)
{
    new FocusHighlight(field, highlight);
}

bool FocusHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        m_highlight->show();
    else if (event->type() == QEvent::FocusOut)
        m_highlight->hide();
    return QObject::eventFilter(watched, event);
}
