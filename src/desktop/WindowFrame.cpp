#include "desktop/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace {

// Seen before any window's own filters: Enter on a focused button presses it,
// as Space does. Check boxes and radio buttons keep Space alone.
class EnterPressesButtons : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!WindowFrame::isEnterKey(event) || !watched->isWidgetType())
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) || !button->isEnabled()
            || static_cast<QKeyEvent *>(event)->isAutoRepeat())
            return false;
        button->click();
        return true;
    }
};

class CentredPanel : public QObject
{
public:
    explicit CentredPanel(QWidget *panel)
        : QObject(panel)
        , m_panel(panel)
    {
        panel->parentWidget()->installEventFilter(this);
        centre();
    }

    void centre()
    {
        QRect place(QPoint(0, 0), m_panel->size());
        place.moveCenter(m_panel->parentWidget()->rect().center());
        m_panel->move(place.topLeft());
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            centre();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_panel;
};

void setUpKeys(QWidget *window)
{
    static QPointer<EnterPressesButtons> filter;
    if (!filter) {
        filter = new EnterPressesButtons(qApp);
        qApp->installEventFilter(filter);
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

} // namespace

namespace WindowFrame {

void makeFixed(QWidget *window, const QSize &clientSize)
{
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::MSWindowsFixedSizeDialogHint);
    window->setFixedSize(clientSize);
    setUpKeys(window);
    centreOnScreen(window);
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect place(QPoint(0, 0), window->size());
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

void makeMaximised(QWidget *window)
{
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->setWindowState(Qt::WindowMaximized);
    setUpKeys(window);
}

void makeDialog(QWidget *window)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(window->size());
    setUpKeys(window);
}

void keepCentred(QWidget *panel)
{
    for (QObject *child : panel->children()) {
        if (auto *existing = dynamic_cast<CentredPanel *>(child)) {
            existing->centre();
            return;
        }
    }
    new CentredPanel(panel);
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
