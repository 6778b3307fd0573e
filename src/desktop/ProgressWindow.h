#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <chrono>
#include <memory>

namespace Ui {
class ProgressWindow;
}

// Long work on the window's thread (printing a long summary, writing the
// export file, filling the export grid) reports each step here. Once the
// work has lasted about a second, a small window shows how far it has come,
// with "Annulla"; meanwhile the program keeps painting. The work asks
// step() whether to go on and, when the user cancelled, stops and undoes
// what the user would not expect to stay.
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

    // Tests: the window shows at once and paints at every step.
    static void setImmediateForTesting(bool immediate);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void btnAnnullaClick();

    std::unique_ptr<Ui::ProgressWindow> ui;
    QElapsedTimer m_started;
    QElapsedTimer m_painted;
    bool m_cancelled = false;
};
