#pragma once

#include <QColor>
#include <QObject>

class QEvent;
class QSize;
class QWidget;

// The frames of the windows, their keyboard conventions, and the yellow focus
// highlight behind an edit. The window's own style sheet paints its shaded
// background.
//
// Every window goes through one of the make functions, which also set up the
// keys: Enter (and the keypad's Enter) on a focused push or picture button
// presses it, and no button is a default button that would take Enter away
// from a field. Enter in a field is the window's own business. The focused
// push or picture button wears a ring over its own look, whatever the
// window's style sheet paints.
namespace WindowFrame {

// A single non-resizable border with the caption and no title-bar buttons,
// so the window goes away only through its own buttons; centred on the screen.
void makeFixed(QWidget *window, const QSize &clientSize);

// The normal resizable frame, opening maximised.
void makeMaximised(QWidget *window);

// A secondary window shown modally over its opener, with a caption and no
// title-bar buttons; its form gives the size, which stays fixed.
void makeDialog(QWidget *window);

// Centres the window on its screen rather than over its opener.
void centreOnScreen(QWidget *window);

// Gives a fixed window this outer size, frame included, once shown: the
// client area becomes what the window manager's frame leaves of it, and the
// window is centred on its screen again.
void setOuterSize(QWidget *window, const QSize &outerSize);

// The colour of the ring on the focused button.
QColor focusRingColour();

// True for a key press of Return or Enter: the key that moves through the
// fields or submits, depending on the window.
bool isEnterKey(const QEvent *event);

// Keeps `panel` centred in its window however the window is sized. Unlike a
// layout, it sets no minimum size on the window, which would take a
// maximised window out of its maximised state.
void keepCentred(QWidget *panel);

// The photo area of the zoom and the slide show: `panel` takes the screen
// less room for the frame and the taskbar (1860 x 990 on a 1920 x 1080
// screen), `picture` fills it, and the panel stays centred.
void fillWithPhotoArea(QWidget *panel, QWidget *picture);

} // namespace WindowFrame

// Shows `highlight` while `field` has the focus and hides it otherwise.
class FocusHighlight : public QObject
{
    Q_OBJECT

public:
    static void attach(QWidget *field, QWidget *highlight);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusHighlight(QWidget *field, QWidget *highlight);

    QWidget *m_highlight;
};
