/*
 * Holds what the search and want-list windows share. setUpResultList() must run once the form
 * exists, wiring the list, the Trova button and its edit. Showing the window calls FormShow(), and
 * closing goes through done(), which runs FormClose() to empty the list; openSelectedCard() hands
 * on the chosen card and printSummary() prints the lines as shown.
 */
#include "search/ResultListWindow.h"

#include "desktop/Clock.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "output/Report.h"
#include "search/ResultList.h"
#include "search/SummaryReport.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

ResultListWindow::ResultListWindow(QWidget *catalogWindow, const QString &catalogFile)
    : QDialog(catalogWindow)
    , m_catalogFile(catalogFile)
{
}

void ResultListWindow::setUpResultList(QListView *list, QLineEdit *txtTrova, QAbstractButton *btnTrova)
{
    WindowFrame::makeDialog(this);
    for (QLabel *label : findChildren<QLabel *>()) {
        // Labels holding a picture keep their size; text labels shrink or grow to fit their text.
        if (label->pixmap().isNull())
            label->adjustSize();
    }
    m_txtTrova = txtTrova;
    m_btnTrova = btnTrova;
    m_list = new ResultList(list, txtTrova, this);
    txtTrova->installEventFilter(this);
    connect(m_list, &ResultList::doubleClicked, this, &ResultListWindow::lstRecordsDblClick);
    connect(btnTrova, &QAbstractButton::clicked, this, &ResultListWindow::btnTrovaClick);
}

void ResultListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show asked for by the program runs FormShow(), not one the window system sends.
    if (!event->spontaneous())
        FormShow();
}

void ResultListWindow::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void ResultListWindow::FormClose()
{
    m_list->clear();
}

bool ResultListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtTrova && WindowFrame::isEnterKey(event)) {
        // Enter in the find edit only moves focus to Trova and is consumed; it does not search.
        txtTrovaKeyDown();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ResultListWindow::btnTrovaClick()
{
    m_list->find();
}

void ResultListWindow::txtTrovaKeyDown()
{
    m_btnTrova->setFocus();
}

void ResultListWindow::openSelectedCard(bool allowed)
{
    const qint64 position = m_list->selectedPosition();
    // A position of 0 means no line is selected; the window closes either way.
    if (allowed && position > 0)
        emit cardChosen(position, m_list->selectedText());
    accept();
}

void ResultListWindow::printSummary(const QString &title)
{
    Report report(SummaryReport::templatePath());
    SummaryReport::fill(report, title, m_list->lines(), Clock::now());
    QString failure;
    report.print(this, &failure);
    if (!failure.isEmpty())
        MessageBox::errorReport(this, failure);
}
