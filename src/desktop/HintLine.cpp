#include "desktop/HintLine.h"

#include <QMouseEvent>
#include <QWidget>

HintLine::HintLine(QWidget *window, Show show)
    : QObject(window)
    , m_window(window)
    , m_show(std::move(show))
{
    window->setMouseTracking(true);
    window->installEventFilter(this);
    for (QWidget *child : window->findChildren<QWidget *>())
        watch(child);
}

void HintLine::watch(QWidget *control)
{
    control->setMouseTracking(true);
    control->installEventFilter(this);
}

bool HintLine::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        m_show(m_window->childAt(m_window->mapFromGlobal(global)));
    }
    return QObject::eventFilter(watched, event);
}
