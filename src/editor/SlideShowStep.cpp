/*
 * Picks the next slide-show step from the position and card count: end, next card, or rewind.
 */
#include "editor/SlideShowStep.h"

namespace SlideShow {

Step next(qint64 position, qint64 count)
{
    if (count <= 0)
        return { Step::EmptyCatalog, 0 };
    if (position >= 0 && position < count)
        return { Step::Show, position + 1 };
    return { Step::Rewind, 0 };
}

} // namespace SlideShow
