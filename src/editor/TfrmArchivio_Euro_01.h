#pragma once

#include "editor/CardSave.h"
#include "storage/CatalogPresence.h"
#include "storage/TSchedaFrancobollo.h"

#include <QWidget>

#include <memory>

class CardForm;
class CardNavigator;
class CardPhoto;
class CardListWindow;
class FieldSuggestions;
class PhotoPanel;
struct CardSheet;
class QImage;
class UnsavedCard;

namespace Ui {
class TfrmArchivio_Euro_01;
}

// The catalog window: one card of the open catalog at a time. It keeps the
// whole state of the work in its controls; other windows read the open
// catalog and the card from here and write a found card back through
// loadRecord().
class TfrmArchivio_Euro_01 : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmArchivio_Euro_01(QWidget *parent = nullptr);
    ~TfrmArchivio_Euro_01() override;

    // Hand-over from the open-catalog window: lblFile and lblNome.
    void setCatalog(const QString &filePath, const QString &name);
    QString catalogFile() const; // trimmed lblFile
    QString catalogName() const; // trimmed lblNome
    QString position() const; // trimmed lblPosizione, empty for a new card

    // Fills the 25 field controls, the want-list box, the attachment labels
    // and lblPosizione from a card, then loads its photo. The caller has
    // already closed its catalog file.
    void loadRecord(const TSchedaFrancobollo &card, qint64 position);
    // The card on screen as a record (trimmed, Windows-1252, cut to size).
    void readCard(TSchedaFrancobollo &card) const;
    // Empty card, no position, blank picture, focus in the description.
    void clearCard();
    // A card chosen in the search or want-list window: reads it from the open
    // catalog and loads it, photo included. Nothing is loaded when the file
    // cannot be read or the card no longer gives `line`.
    bool openListedCard(qint64 position, const QString &line);

    // The picture on screen.
    const CardPhoto &photo() const;
    // Shows the picture of a file (a JPEG keeps its bytes, so saving the card
    // stores them unchanged). False, and the picture stays, when the file
    // cannot be read or decoded.
    bool setPhotoFromFile(const QString &path);
    // Shows a picture made or changed by the program; saving encodes it.
    void setPhoto(const QImage &image);
    // Shows the blank picture.
    void showBlankPhoto();

signals:
    // "Esci" or the window's close: the launcher takes over.
    void closed();
    // cmdGuida was clicked: the flow shows this window's help topic.
    void helpRequested();
    // The export window's help button was clicked: the flow shows the export
    // topic over `exportWindow`.
    void exportHelpRequested(QWidget *exportWindow);
    // The overview's help button was clicked: the flow shows its topic over
    // `overviewWindow`.
    void overviewHelpRequested(QWidget *overviewWindow);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdMancolistaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsciClick();
    void btnFocusClick();
    void cmdEsportaClick();
    void cmdSlideshowClick();
    // Printing: the card as it stands, for the print and preview windows.
    void cmdStampaClick();
    void cmdAnteprimaClick();
    CardSheet cardSheet() const;
    // The card's attachments.
    void cmdFileClick();

    void setupFields();
    void watchForEdits();
    void setupKeys();
    void openListWindow(CardListWindow &window);
    void showSaved(const CardSave::Outcome &outcome);
    void showAccessFailure();
    // False, after asking whether to reopen it, when the catalog on disk is
    // no longer the one this window opened.
    bool catalogStillOpened(const QString &notDone);
    void catalogReopened();
    void updateHint(QWidget *under);

    std::unique_ptr<Ui::TfrmArchivio_Euro_01> ui;
    std::unique_ptr<CardForm> m_form;
    std::unique_ptr<CardNavigator> m_navigator;
    // The picture and the buttons under it.
    PhotoPanel *m_photo = nullptr;
    // Asks before the user's unsaved edits would be dropped.
    UnsavedCard *m_unsaved = nullptr;
    // The catalog's values offered while typing.
    FieldSuggestions *m_suggestions = nullptr;
    // The open catalog marked in use, for every copy of the program to see.
    CatalogPresence m_presence;
};
