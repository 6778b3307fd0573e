#include "desktop/ProgressWindow.h"

#include "ui_ProgressWindow.h"

#include "desktop/ButtonKeys.h"
#include "desktop/WindowFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <exception>
#include <new>

namespace {
// The window shows once the work lasts this long, and paints this often.
constexpr qint64 kShowAfterMs = 1000;
constexpr qint64 kPaintEveryMs = 50;
// How often the window's thread looks whether the work on a worker has ended.
constexpr int kLookAgainMs = 10;

bool &immediate()
{
    static bool on = false;
    return on;
}
} // namespace

ProgressWindow::ProgressWindow(QWidget *opener, const QString &text)
    : QDialog(opener)
    , ui(std::make_unique<Ui::ProgressWindow>())
{
    ui->setupUi(this);
    WindowFrame::makeDialog(this);
    ui->lblOperazione->setText(text);
    setWindowModality(Qt::ApplicationModal);
    connect(ui->btnAnnulla, &QAbstractButton::clicked, this, &ProgressWindow::btnAnnullaClick);
    ButtonKeys::escapeCloses(this, ui->btnAnnulla);
    connect(
        this, &ProgressWindow::reported, this,
        [this](qint64 done, qint64 total) {
            m_reportWaiting = false;
            showDone(done, total);
        },
        Qt::QueuedConnection);
    m_started.start();
    m_painted.start();
}

ProgressWindow::~ProgressWindow() = default;

void ProgressWindow::setImmediateForTesting(bool on)
{
    immediate() = on;
}

bool ProgressWindow::step(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    const bool now = immediate();
    if (!now && (m_started.elapsed() < kShowAfterMs || m_painted.elapsed() < kPaintEveryMs))
        return true;
    appear();
    showDone(done, total);
    // The window takes the user's input while the work goes on: the windows
    // under it are blocked, Annulla answers, everything repaints.
    QCoreApplication::processEvents();
    m_painted.restart();
    return !m_cancelled;
}

ProgressWindow::Outcome ProgressWindow::runOnWorker(const std::function<void(const Report &)> &work)
{
    const Report report = [this](qint64 done, qint64 total) {
        if (!m_reportWaiting.exchange(true))
            emit reported(done, total);
        return !m_cancelled;
    };
    // An exception leaving a thread's function ends the program: the worker
    // keeps it, and the window's thread hears of it once the worker ended.
    std::atomic<Outcome> outcome { Outcome::Done };
    std::unique_ptr<QThread> worker(QThread::create([&work, &report, &outcome] {
        try {
            work(report);
        } catch (const std::bad_alloc &) {
            outcome = Outcome::OutOfMemory;
        } catch (const std::exception &) {
            outcome = Outcome::Failed;
        }
    }));
    m_working = true;
    QTimer appearing;
    appearing.setSingleShot(true);
    connect(&appearing, &QTimer::timeout, this, &ProgressWindow::appear);
    if (immediate()) {
        appear();
        // Tests: what the window's showing brings is answered before the
        // work starts.
        QCoreApplication::processEvents();
    } else if (!isVisible())
        appearing.start(int(std::max<qint64>(0, kShowAfterMs - m_started.elapsed())));
    worker->start();
    // The window's thread answers what came meanwhile and looks again every
    // few milliseconds: Windows' wait for more events, told to leave the
    // user's input out, can sleep through the end of the work (seen under
    // Wine). Until the window shows, and once "Annulla" has hidden it, the
    // user's input waits for the work to end; paint events do not.
    do {
        QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    } while (!worker->wait(QDeadlineTimer(kLookAgainMs)));
    m_working = false;
    // The work's last report.
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return outcome;
}

void ProgressWindow::setText(const QString &text)
{
    ui->lblOperazione->setText(text);
}

void ProgressWindow::setCancellable(bool cancellable)
{
    ui->btnAnnulla->setEnabled(cancellable);
}

void ProgressWindow::appear()
{
    if (isVisible() || m_cancelled)
        return;
    if (QWidget *opener = parentWidget())
        move(opener->window()->geometry().center() - rect().center());
    show();
}

void ProgressWindow::showDone(qint64 done, qint64 total)
{
    if (total <= 0) {
        ui->prgAvanzamento->setRange(0, 0);
        return;
    }
    ui->prgAvanzamento->setMaximum(int(qMin<qint64>(total, 1000000)));
    ui->prgAvanzamento->setValue(total > 1000000 ? int(done * 1000000 / total) : int(done));
}

void ProgressWindow::btnAnnullaClick()
{
    if (!ui->btnAnnulla->isEnabled())
        return;
    m_cancelled = true;
    hide();
}

// The window manager's close is "Annulla" too.
void ProgressWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    btnAnnullaClick();
}
