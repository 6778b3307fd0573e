#pragma once

#include "storage/TSchedaFrancobollo.h"

#include <QObject>

#include <functional>

class QWidget;

// Keeps the user's typing from being dropped without a word. It remembers
// the card as the window last loaded, cleared or saved it; when the user has
// edited the card since and it now differs, leaving the card (another card,
// a new one, a card from a list, closing the window) first asks whether to
// save: Sì saves and goes on, No goes on without saving, Annulla stays.
//
// Only the user's own edits count: a card the program fills or clears is
// never "edited", so nothing is asked when nothing was typed.
class UnsavedCard : public QObject
{
    Q_OBJECT

public:
    // The card on screen as a record.
    using Read = std::function<void(TSchedaFrancobollo &)>;
    // Saves the card on screen; true when the file now holds it as shown.
    using Save = std::function<bool()>;

    UnsavedCard(QWidget *window, Read read, Save save);

    // A field control (edit or combo edit) or the want-list box: typing,
    // pasting, picking an item or ticking counts as the user's edit.
    void watch(QWidget *control);
    // The user changed the card some other way (its attachments).
    void touch() { m_touched = true; }
    // The card on screen is now the card as loaded or saved (`inFile`), or a
    // new card, which counts as edited once it holds any text.
    void markClean(bool inFile);

    bool isEdited() const;
    // True when the card on screen may give way: nothing edited, or the user
    // said Sì and the save went through, or No. False: stay on the card.
    bool mayLeave();

private:
    QWidget *m_window;
    Read m_read;
    Save m_save;
    TSchedaFrancobollo m_clean;
    bool m_cleanIsNew = true;
    bool m_touched = false;
};
