#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The decisions of the catalog window's navigation and save buttons, from the
// record count N of the catalog file and the text p of the position label
// (empty for a card that is not in the file yet).
namespace CardTargets {

enum class Button { Primo, Indietro, Avanti, Ultimo };

struct Step
{
    enum Kind {
        Show, // read and show the card at `position`
        Nothing, // no move and no message
        EmptyCatalog, // the catalog holds no card: say so
        Failure, // the position on screen does not name a card of this file
    };
    Kind kind = Nothing;
    qint64 position = 0;
    // "Next" on an empty catalog also forgets the position on screen.
    bool clearPosition = false;
};

Step target(Button button, qint64 count, QStringView position);

struct Save
{
    enum Kind {
        Append, // a new card: it becomes the card at `position` = N + 1
        Overwrite, // a card from the file: rewrite the card at `position`
        Failure, // the position on screen does not name a card of this file
    };
    Kind kind = Failure;
    qint64 position = 0;
};

Save saveTarget(qint64 count, QStringView position);

// A position label's text as a position (1 or more), or 0 when it is not one.
qint64 parsePosition(QStringView position);

} // namespace CardTargets
