/*
 * Runs the card print window: the subclass's form hands over its picture labels and buttons,
 * showing the window fixes the photo the page will carry, and the print button fills the card page
 * from the sheet and that photo. It then calls the subclass's output and closes only when output
 * succeeds. The sheet is copied at construction, so later edits in the catalog window do not reach
 * the page.
 */
#include "print/CardPrintWindow.h"

#include "desktop/ButtonKeys.h"
#include "desktop/Clock.h"
#include "desktop/WindowFrame.h"
#include "print/Report.h"

#include <QAbstractButton>
#include <QLabel>
#include <QShowEvent>

CardPrintWindow::CardPrintWindow(QWidget *catalogWindow, const CardSheet &sheet)
    : QDialog(catalogWindow)
    , m_sheet(sheet)
{
    ReportTemplate::initResources();
}

void CardPrintWindow::setUpCardWindow(QLabel *imgLogo, QLabel *imgTemp, QAbstractButton *btnAnnulla,
                                      QAbstractButton *btnStampa)
{
    WindowFrame::makeDialog(this);
    m_imgLogo = imgLogo;
    m_imgTemp = imgTemp;
    connect(btnAnnulla, &QAbstractButton::clicked, this, &CardPrintWindow::btnAnnullaClick);
    connect(btnStampa, &QAbstractButton::clicked, this, &CardPrintWindow::btnStampaClick);
    ButtonKeys::escapeCloses(this, btnAnnulla);
}

void CardPrintWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system rather than the program, so they leave
    // the photo as it was first taken.
    if (!event->spontaneous())
        FormShow();
}

// The page prints the picture as it was when the window opened; without one,
// the stand-by logo takes its place.
void CardPrintWindow::FormShow()
{
    const QImage shown = m_sheet.photo.scaledToFit(m_imgLogo->size());
    if (shown.isNull()) {
        // A null scaled image means the sheet has no usable photo, and the stand-by picture itself
        // goes to paper.
        m_photo = CardPhoto(m_imgTemp->pixmap().toImage());
        m_imgLogo->setPixmap(m_imgTemp->pixmap());
        return;
    }
    m_photo = m_sheet.photo;
    m_imgLogo->setPixmap(QPixmap::fromImage(shown));
}

void CardPrintWindow::btnAnnullaClick()
{
    reject();
}

void CardPrintWindow::btnStampaClick()
{
    Report report(CardReport::templatePath());
    CardReport::fill(report, m_sheet, m_photo, Clock::now());
    // On a failed output the window stays open so the user can try again.
    if (output(report))
        accept();
}
