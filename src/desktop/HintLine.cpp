/*
 * Gives a window one hint callback for mouse movement over any of its controls. The constructor
 * turns on mouse tracking and installs this object as event filter on the window and on every
 * child that exists then; watch() does the same for controls added later. Each mouse move is
 * passed on to the watched object afterwards, never swallowed.
 */
#include "desktop/HintLine.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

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
        // The global position is used because each control reports in its own coordinates; mapped
        // back to the window, childAt() names the same control whichever one reported.
        m_show(m_window->childAt(m_window->mapFromGlobal(global)));
    }
    return QObject::eventFilter(watched, event);
}

void HintLine::showStatusTip(QLabel *line, QWidget *window, QWidget *under,
                             std::initializer_list<const QWidget *> background)
{
    for (QWidget *w = under; w && w != window; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty()) {
            line->setText(w->statusTip());
            return;
        }
    }
    // A control without a tip leaves the old text, so moving from a tipped control onto a bare one
    // keeps that tip showing.
    if (!under || under == window || std::find(background.begin(), background.end(), under) != background.end())
        line->clear();
}
