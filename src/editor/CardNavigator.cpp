/*
 * Moves the catalog window from card to card. go serves the four navigation buttons and openListed
 * serves a card picked from a list. Each one opens the catalog only long enough to count and read,
 * then closes it. Edits not yet saved are checked through UnsavedCard before the card is left. The
 * card read goes to the Show callback along with its position.
 */
#include "editor/CardNavigator.h"

#include "desktop/MessageBox.h"
#include "editor/UnsavedCard.h"
#include "search/ResultLine.h"
#include "storage/CatalogFile.h"
#include "storage/CatalogTexts.h"
#include "storage/Text.h"

#include <QLabel>

CardNavigator::CardNavigator(QWidget *window, QLabel *position, UnsavedCard *unsaved, Show show)
    : m_window(window)
    , m_position(position)
    , m_unsaved(unsaved)
    , m_show(std::move(show))
{
}

void CardNavigator::go(CardTargets::Button button, const QString &catalogPath)
{
    CatalogFile file(catalogPath);
    if (!file.open(CatalogFile::Mode::Read)) {
        showAccessFailure();
        return;
    }
    // The step is worked out from the record count and the trimmed label text. The catalog stays
    // open so the card can be read straight after.
    const CardTargets::Step step = CardTargets::target(button, file.count(), Text::trimmed(m_position->text()));
    TSchedaFrancobollo card;
    switch (step.kind) {
    case CardTargets::Step::Nothing:
        return;
    case CardTargets::Step::EmptyCatalog:
        // The file is closed before any message box, so it is not held open while the user reads
        // the message.
        file.close();
        if (step.clearPosition)
            m_position->clear();
        MessageBox::information(m_window, CatalogTexts::emptyCatalog());
        return;
    case CardTargets::Step::Failure:
        file.close();
        showAccessFailure();
        return;
    case CardTargets::Step::Show:
        break;
    }
    // The question, and a save, come with the catalog closed; the target
    // stays, since records never move.
    if (m_unsaved->isEdited()) {
        file.close();
        if (!m_unsaved->mayLeave())
            return;
        // Reopened only to read. The step is not worked out again: a save in mayLeave can append a
        // card, but the target position still names the same card.
        if (!file.open(CatalogFile::Mode::Read)) {
            showAccessFailure();
            return;
        }
    }
    const bool read = file.read(step.position, card);
    // Closed whether or not the read worked, before either the failure message or showing the
    // card.
    file.close();
    if (!read) {
        showAccessFailure();
        return;
    }
    m_show(card, step.position);
}

bool CardNavigator::openListed(const QString &catalogPath, qint64 position, const QString &line)
{
    // The user is asked before anything is read, so staying on the card touches no file.
    if (!m_unsaved->mayLeave())
        return false;
    TSchedaFrancobollo card;
    {
        CatalogFile file(catalogPath);
        if (!file.open(CatalogFile::Mode::Read) || !file.read(position, card))
            return false;
    }
    // The list window is modal, so the card cannot have changed; a line that
    // no longer matches means another program wrote the file meanwhile.
    if (Text::trimmed(ResultLine::text(card)) != Text::trimmed(line))
        return false;
    m_show(card, position);
    return true;
}

void CardNavigator::showAccessFailure()
{
    MessageBox::error(m_window, CatalogTexts::accessFailure());
}
