#pragma once

#include <QColor>
#include <QObject>

#include <functional>

class QLabel;
class QWidget;

// A text link and the icon beside it, which share their handlers. Holding a
// mouse button down on either turns the link orange; releasing it turns the
// link dark blue again, and a release over the pressed control then runs the
// link's action.
class LinkPair : public QObject
{
    Q_OBJECT

public:
    static const QColor AtRest; // 00008B
    static const QColor Pressed; // FFA500

    static void attach(QLabel *link, QWidget *icon, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LinkPair(QLabel *link, QWidget *icon, std::function<void()> action);
    void setColour(const QColor &colour);

    QLabel *m_link;
    std::function<void()> m_action;
};
