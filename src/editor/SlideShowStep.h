#pragma once

#include <QtGlobal>

// One step of the slide show. The position is the card whose photo is on
// screen, 0 before the first; each step either moves to the next card, or
// after the last card goes back to 0 and leaves the photo as it is, so the
// last photo stays for two steps and the first comes again at the next one.
namespace SlideShow {

struct Step
{
    enum Kind {
        EmptyCatalog, // no card at all: the show ends
        Show, // read the card at `position` and show its photo
        Rewind, // back to 0; the photo on screen stays
    };
    Kind kind;
    qint64 position;
};

// A position past the end (the file shrank under the show) goes back to 0
// like the last card does, so the show never stands still.
Step next(qint64 position, qint64 count);

} // namespace SlideShow
