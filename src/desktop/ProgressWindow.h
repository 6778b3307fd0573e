#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace Ui {
class ProgressWindow;
}

// Long work on the window's thread (printing a long summary, writing the
// export file, filling the export grid) reports each step here. Once the
// work has lasted about a second, a small window shows how far it has come,
// with "Annulla"; meanwhile the program keeps painting. The work asks
// step() whether to go on and, when the user cancelled, stops and undoes
// what the user would not expect to stay. Work on a worker thread is run
// by runOnWorker(): the window's thread then only paints and answers, and
// the worker reports through the window's signal.
class ProgressWindow : public QDialog
{
    Q_OBJECT

public:
    // `text`: what is being done, as a line of the window ("Stampa del
    // riepilogo in corso...").
    ProgressWindow(QWidget *opener, const QString &text);
    ~ProgressWindow() override;

    // `done` of `total` steps are done. False once the user pressed
    // "Annulla" (or Esc): the work stops.
    bool step(qint64 done, qint64 total);
    bool cancelled() const { return m_cancelled; }

    // The worker's side of the window: `done` of `total` steps are done (a
    // total of 0 is not known yet: the bar only shows that work goes on).
    // False once the user pressed "Annulla". Safe from any thread.
    using Report = std::function<bool(qint64 done, qint64 total)>;

    // How the work on a worker ended: to its end, or stopped by an
    // exception it did not catch (memory that ran out, or another), which
    // the worker's thread catches so the program goes on; the opener then
    // says so.
    enum class Outcome { Done, OutOfMemory, Failed };

    // Runs `work` on a worker thread and returns once it has ended. The
    // window shows as step() shows it, after about a second; until then the
    // user's input waits, as it does for work on the window's thread, and
    // the windows keep painting. The work never touches a widget.
    Outcome runOnWorker(const std::function<void(const Report &report)> &work);

    void setText(const QString &text);
    // Work that must not stop halfway: "Annulla" is greyed out, and Esc and
    // the window's close do nothing.
    void setCancellable(bool cancellable);

    // Tests: the window shows at once and paints at every step; work on a
    // worker starts once the events of the window's showing are answered.
    static void setImmediateForTesting(bool immediate);

signals:
    // What a worker reported, at most one waiting at a time; the window's
    // thread hears it.
    void reported(qint64 done, qint64 total);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void btnAnnullaClick();
    void appear();
    void showDone(qint64 done, qint64 total);

    std::unique_ptr<Ui::ProgressWindow> ui;
    QElapsedTimer m_started;
    QElapsedTimer m_painted;
    std::atomic<bool> m_cancelled { false };
    std::atomic<bool> m_reportWaiting { false };
    bool m_working = false;
};
