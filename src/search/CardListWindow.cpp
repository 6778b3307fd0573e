/*
 * Shared behaviour of the search and want-list windows. The subclass calls setUpResultList once
 * its form is built; that wraps the list in a ResultListView and connects Trova's button and the
 * Enter key of its edit. FormShow runs when the program shows the window, FormClose empties the
 * list on every close, and a chosen line leaves through cardChosen.
 */
#include "search/CardListWindow.h"

#include "desktop/Clock.h"
#include "desktop/MessageBox.h"
#include "desktop/WindowFrame.h"
#include "print/Report.h"
#include "search/ResultListView.h"
#include "search/SummaryReport.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

CardListWindow::CardListWindow(QWidget *catalogWindow, const QString &catalogFile)
    : QDialog(catalogWindow)
    , m_catalogFile(catalogFile)
{
}

void CardListWindow::setUpResultList(QListView *list, QLineEdit *txtTrova, QAbstractButton *btnTrova)
{
    WindowFrame::makeDialog(this);
    // Labels showing a picture keep their designed size; only text labels are fitted to their
    // text.
    for (QLabel *label : findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            label->adjustSize();
    }
    m_txtTrova = txtTrova;
    m_btnTrova = btnTrova;
    m_list = new ResultListView(list, txtTrova, this);
    txtTrova->installEventFilter(this);
    connect(m_list, &ResultListView::doubleClicked, this, &CardListWindow::lstRecordsDblClick);
    connect(btnTrova, &QAbstractButton::clicked, this, &CardListWindow::btnTrovaClick);
}

void CardListWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimized window,
    // so FormShow runs only when the program shows the window.
    if (!event->spontaneous())
        FormShow();
}

void CardListWindow::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void CardListWindow::FormClose()
{
    m_list->clear();
}

bool CardListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtTrova && WindowFrame::isEnterKey(event)) {
        txtTrovaKeyDown();
        // Enter in the edit only moves focus to Trova; returning true keeps the key from going any
        // further.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CardListWindow::btnTrovaClick()
{
    m_list->find();
}

void CardListWindow::txtTrovaKeyDown()
{
    m_btnTrova->setFocus();
}

void CardListWindow::openSelectedCard(bool allowed)
{
    const qint64 position = m_list->selectedPosition();
    // Only a positive position names a card, and the window closes even when nothing is handed
    // back.
    if (allowed && position > 0)
        emit cardChosen(position, m_list->selectedText());
    accept();
}

void CardListWindow::printSummary(const QString &title)
{
    Report report(SummaryReport::templatePath());
    SummaryReport::fill(report, title, m_list->lines(), Clock::now());
    QString failure;
    report.print(this, &failure);
    if (!failure.isEmpty())
        MessageBox::errorReport(this, failure);
}
