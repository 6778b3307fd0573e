#include "desktop/WindowFrame.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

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

// Seen before any window's own filters: the focused push or picture button
// gets a ring drawn over whatever its style sheet paints, so a keyboard user
// sees which button Enter presses. A mouse click that focuses a button shows
// it too: Enter would then press that button as well.
class FocusRing : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *button = static_cast<QWidget *>(watched);
        if (!button->hasFocus() || !(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)))
            return false;
        watched->event(event); // the button's own look first
        paintRing(button);
        return true;
    }

private:
    // Dark orange shows on the white, blue and green grounds of the windows;
    // the white line inside keeps it apart from a dark button face.
    static void paintRing(QWidget *button)
    {
        QPainter painter(button);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const QRectF outer = QRectF(button->rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(WindowFrame::focusRingColour(), 2));
        painter.drawRoundedRect(outer, 3, 3);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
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

// Moves the window so that an outline of `size`, from its top-left corner,
// lies in the middle of its screen's free area.
void centreOutline(QWidget *window, const QSize &size)
{
    if (const QScreen *screen = window->screen()) {
        QRect place(QPoint(0, 0), size);
        place.moveCenter(screen->availableGeometry().center());
        window->move(place.topLeft());
    }
}

// The frame is known only once the window manager has framed the window, and
// no event tells the widget when that happens: after showing, the window
// looks for its frame every 25 ms for up to two seconds, and fits its client
// area to what the frame leaves. Without a frame the client takes it all.
class OuterSize : public QObject
{
public:
    OuterSize(QWidget *window, const QSize &outer)
        : QObject(window)
        , m_window(window)
        , m_outer(outer)
    {
        window->installEventFilter(this);
        m_look.setInterval(25);
        connect(&m_look, &QTimer::timeout, this, &OuterSize::look);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            fit();
            m_looksLeft = 80;
            m_look.start();
        } else if (watched == m_window && event->type() == QEvent::WindowActivate) {
            fit();
        }
        return false;
    }

private:
    // The platform window's own margins: the widget's copy of them is
    // brought up to date only by a move or a resize.
    QMargins frame() const
    {
        const QWindow *handle = m_window->windowHandle();
        return handle ? handle->frameMargins() : QMargins();
    }

    void look()
    {
        const bool framed = !frame().isNull();
        if (framed || --m_looksLeft <= 0)
            m_look.stop();
        if (framed)
            fit();
    }

    void fit()
    {
        const QMargins margins = frame();
        const QSize client = m_outer - QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
        if (client == m_window->size())
            return;
        m_window->setFixedSize(client);
        centreOutline(m_window, m_outer);
    }

    QWidget *m_window;
    QSize m_outer;
    QTimer m_look;
    int m_looksLeft = 0;
};

template <class Filter> void installOnce(QPointer<Filter> &filter)
{
    if (!filter) {
        filter = new Filter(qApp);
        qApp->installEventFilter(filter);
    }
}

void setUpKeyboard(QWidget *window)
{
    static QPointer<EnterPressesButtons> enter;
    static QPointer<FocusRing> ring;
    installOnce(enter);
    installOnce(ring);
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
    setUpKeyboard(window);
    centreOnScreen(window);
}

void centreOnScreen(QWidget *window)
{
    centreOutline(window, window->size());
}

void setOuterSize(QWidget *window, const QSize &outerSize)
{
    new OuterSize(window, outerSize);
}

void makeMaximised(QWidget *window)
{
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->setWindowState(Qt::WindowMaximized);
    setUpKeyboard(window);
}

void makeDialog(QWidget *window)
{
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->setFixedSize(window->size());
    setUpKeyboard(window);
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

void fillWithPhotoArea(QWidget *panel, QWidget *picture)
{
    const QSize screen = panel->screen()->size();
    const QSize area(screen.width() - 60, screen.height() - 90);
    panel->resize(area);
    picture->setGeometry(QRect(QPoint(0, 0), area));
    keepCentred(panel);
}

QColor focusRingColour()
{
    return QColor(0xE0, 0x6A, 0x00);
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
