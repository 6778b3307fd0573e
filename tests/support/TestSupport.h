#pragma once

#include "desktop/Camera.h"
#include "desktop/FileDialog.h"
#include "desktop/MessageBox.h"
#include "desktop/TMisc.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

class QWidget;

// Installs a test's handler on one seam (MessageBox, FileDialog, TMisc,
// PrintDialogs, Clock) and takes it away on every way out of the scope, a
// failed comparison included, so no handler outlives its test.
template <class Seam> class ScopedHandler
{
public:
    explicit ScopedHandler(typename Seam::Handler handler) { Seam::setHandler(std::move(handler)); }
    ~ScopedHandler() { Seam::setHandler(nullptr); }
    ScopedHandler(const ScopedHandler &) = delete;
    ScopedHandler &operator=(const ScopedHandler &) = delete;
};

// Records every message box shown while it lives and answers it: Yes to
// confirmations and Cancel to questions unless told otherwise, OK to the rest.
class MessageRecorder
{
public:
    struct Shown
    {
        MessageBox::Kind kind;
        QString text;
    };

    MessageRecorder();

    void setNextAnswer(MessageBox::Answer answer) { m_answers.append(answer); }
    const QList<Shown> &shown() const { return m_shown; }
    // The texts alone, for compact assertions.
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<MessageBox::Answer> m_answers;
    ScopedHandler<MessageBox> m_handler;
};

// Records every address the program asks the desktop to open, as the
// desktop would get it.
class OpenRecorder
{
public:
    OpenRecorder();
    QList<QUrl> opened;

private:
    ScopedHandler<TMisc> m_handler;
};

// Answers the open and save dialogs instead of the user, in turn from the
// names given (an empty name is Cancel; when they run out, Cancel), and
// records what each dialog showed.
class FileDialogAnswers
{
public:
    struct Asked
    {
        FileDialog::Kind kind;
        QString caption;
        QString filter;
    };

    FileDialogAnswers();

    void answer(const QString &path) { m_answers.append(path); }
    const QList<Asked> &asked() const { return m_asked; }

private:
    QList<Asked> m_asked;
    QStringList m_answers;
    ScopedHandler<FileDialog> m_handler;
};

// Runs `check` once a modal window of type T is up, from the event loop that
// shows it; `check` ends by closing the window. Gives up after some seconds,
// so a window that never comes leaves nothing behind.
template <class T, class F> void whenModal(F check)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, check, tries = 0]() mutable {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if ((!window || !window->isVisible()) && ++tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        if (window)
            check(window);
    });
    timer->start();
}

// A camera whose frames the test pushes, from any thread, as the camera's
// own thread would; it counts how often it was switched on and off.
class PushedFrames : public FrameSource
{
public:
    ~PushedFrames() override
    {
        if (counted)
            *counted = { starts, stops };
    }
    void push(const QImage &frame) { deliver(frame); }
    int starts = 0;
    int stops = 0;
    // Where the counts go when the camera's window destroys it.
    std::pair<int, int> *counted = nullptr;

protected:
    void start() override { ++starts; }
    void stop() override { ++stops; }
};

// While it lives, every window that asks for a camera gets a PushedFrames;
// `camera` is the one made last (owned by its window; null once the window
// has destroyed it), `lastCounts` its starts and stops when it was destroyed.
class CameraOverride
{
public:
    CameraOverride();
    ~CameraOverride();
    QPointer<PushedFrames> camera;
    std::pair<int, int> lastCounts { 0, 0 };
};

// A temporary program folder for the life of the test; the program folder
// points at it.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    QString path() const; // ends with "/"
    QString file(const QString &name) const { return path() + name; }
    // A folder beside the program folder (a USB stick, say), made when asked.
    QString outside(const QString &folder) const;

private:
    QTemporaryDir m_dir;
};

// Presses a key on whatever control of `window` has the focus, as the
// keyboard does (the window itself when none has).
void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// What became of the next modal window: its class, and whether Esc alone
// closed it (it is rejected otherwise, so the test goes on).
struct EscapedWindow
{
    QString className;
    bool closedByEscape = false;
};
// Runs `open`, which brings up a modal window, and presses Esc in it.
EscapedWindow escapeNextModal(const std::function<void()> &open);

// Types text into the focused widget one character at a time, non-ASCII
// characters included (QTest::keyClicks refuses them).
void typeText(QWidget *widget, const QString &text);
