#include "desktop/ProgressWindow.h"

#include "ui_ProgressWindow.h"

#include "desktop/ButtonKeys.h"
#include "desktop/WindowFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace {
// The window shows once the work lasts this long, and paints this often.
constexpr qint64 kShowAfterMs = 1000;
constexpr qint64 kPaintEveryMs = 50;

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
    if (!isVisible()) {
        if (QWidget *opener = parentWidget())
            move(opener->window()->geometry().center() - rect().center());
        show();
    }
    ui->prgAvanzamento->setMaximum(int(qMin<qint64>(total, 1000000)));
    ui->prgAvanzamento->setValue(total > 1000000 ? int(done * 1000000 / total) : int(done));
    // The window takes the user's input while the work goes on: the windows
    // under it are blocked, Annulla answers, everything repaints.
    QCoreApplication::processEvents();
    m_painted.restart();
    return !m_cancelled;
}

void ProgressWindow::btnAnnullaClick()
{
    m_cancelled = true;
    hide();
}

// The window manager's close is "Annulla" too.
void ProgressWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
    btnAnnullaClick();
}
