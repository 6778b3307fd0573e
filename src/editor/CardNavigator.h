#pragma once

#include "editor/CardTargets.h"
#include "storage/TSchedaFrancobollo.h"

#include <functional>

class QLabel;
class QString;
class QWidget;
class UnsavedCard;

// Takes the catalog window from card to card: the four navigation buttons,
// and a card chosen in the search or want-list window. Each move reads its
// card from the catalog, which is open only while it is read; leaving a card
// the user has edited asks first. The card read goes to the window's one
// routine that shows a card.
class CardNavigator
{
public:
    // Shows `card`, now the card at `position` (the window's loadRecord).
    using Show = std::function<void(const TSchedaFrancobollo &card, qint64 position)>;

    // `position`: the window's position label, empty for a new card.
    CardNavigator(QWidget *window, QLabel *position, UnsavedCard *unsaved, Show show);

    // The card a navigation button leads to, from the card on screen. An
    // empty catalog, or one that cannot be read, gets its message instead.
    void go(CardTargets::Button button, const QString &catalogPath);

    // The card at `position`, listed as `line`. False, and nothing shown,
    // when the user stays on the card, the file cannot be read or the card
    // no longer gives `line`.
    bool openListed(const QString &catalogPath, qint64 position, const QString &line);

private:
    void showAccessFailure();

    QWidget *m_window;
    QLabel *m_position;
    UnsavedCard *m_unsaved;
    Show m_show;
};
