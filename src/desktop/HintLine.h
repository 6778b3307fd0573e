#pragma once

#include <QObject>

#include <functional>
#include <initializer_list>

class QLabel;
class QWidget;

// The hint line at the foot of a window: every control reports the mouse
// moving over it, and the control under the mouse decides what the line
// shows. `show` gets that control (the window itself, or nullptr outside).
class HintLine : public QObject
{
public:
    using Show = std::function<void(QWidget *under)>;
    HintLine(QWidget *window, Show show);
    // A control made after the window (a cell's pick list) reports too.
    void watch(QWidget *control);

    // The usual routine: `line` shows the status tip of the control under
    // the mouse, or of the nearest of its parents that has one; the window
    // and its `background` pieces empty the line; any other control leaves
    // it as it is.
    static void showStatusTip(QLabel *line, QWidget *window, QWidget *under,
                              std::initializer_list<const QWidget *> background);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    Show m_show;
};
