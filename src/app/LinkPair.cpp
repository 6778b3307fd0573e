#include "app/LinkPair.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

const QColor LinkPair::AtRest(0x00, 0x00, 0x8B);
const QColor LinkPair::Pressed(0xFF, 0xA5, 0x00);

LinkPair::LinkPair(QLabel *link, QWidget *icon, std::function<void()> action)
    : QObject(link)
    , m_link(link)
    , m_action(std::move(action))
{
    for (QWidget *w : { static_cast<QWidget *>(link), icon }) {
        w->setCursor(Qt::PointingHandCursor);
        w->installEventFilter(this);
    }
    // The window's style sheet sets the palette when the link is polished:
    // polish first, so the colour set here stays.
    link->ensurePolished();
    setColour(AtRest);
}

void LinkPair::attach(QLabel *link, QWidget *icon, std::function<void()> action)
{
    new LinkPair(link, icon, std::move(action));
}

void LinkPair::setColour(const QColor &colour)
{
    QPalette palette = m_link->palette();
    palette.setColor(QPalette::WindowText, colour);
    m_link->setPalette(palette);
}

bool LinkPair::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        setColour(Pressed);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        setColour(AtRest);
        auto *widget = static_cast<QWidget *>(watched);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only the left button opens the link; any button shows it pressed.
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint()))
            m_action();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
