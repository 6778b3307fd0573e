#pragma once

#include "overview/AlbumCards.h"
#include "overview/AlbumPages.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class AlbumPagesWindow;
}

// Album pages of the open catalog: the user chooses the cards (all of them,
// the want list's, or those holding a text) and how many photos a page
// holds, and "Anteprima" reads the catalog on a worker and shows the pages
// in the preview, whose own button prints them. The window stays open for
// another choice until "Annulla" (or Esc).
class AlbumPagesWindow : public QDialog
{
    Q_OBJECT

public:
    AlbumPagesWindow(QWidget *opener, const QString &catalogFile, const QString &catalogName);
    ~AlbumPagesWindow() override;

    AlbumCards::Choice choice() const;
    AlbumPages::Grid grid() const;

private:
    void cmdAnteprimaClick();
    void txtTestoEdited();
    // Reads the chosen cards with progress; false when the catalog cannot be
    // read or the user stopped it.
    bool readCards(AlbumCards &cards);
    void updateHint(QWidget *under);

    std::unique_ptr<Ui::AlbumPagesWindow> ui;
    QString m_catalogFile;
    QString m_catalogName;
};
