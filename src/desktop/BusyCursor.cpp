#include "desktop/BusyCursor.h"

#include <QApplication>
#include <QCursor>

BusyCursor::~BusyCursor()
{
    if (m_shown)
        QApplication::restoreOverrideCursor();
}

void BusyCursor::show()
{
    if (m_shown)
        return;
    m_shown = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The wait that follows blocks the event loop: let the cursor reach the
    // screen first, without taking any input meanwhile.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
