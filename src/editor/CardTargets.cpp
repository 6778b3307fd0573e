/*
 * Turns the position label text and the catalog's record count into what a button should do.
 * target handles navigation and saveTarget handles saving, and both parse the label with
 * parsePosition. Positions count from 1. A label that does not parse gives Failure instead of a
 * guessed card.
 */
#include "editor/CardTargets.h"

#include "storage/Text.h"

namespace CardTargets {

qint64 parsePosition(QStringView position)
{
    const QString text = Text::trimmed(position);
    // Only plain digits with no leading zero are accepted: " 12 " gives 12, while "0", "012" and
    // "1a" give 0. A number too large for toLongLong also gives 0.
    if (text.isEmpty() || text.front() == u'0')
        return 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

namespace {

Step show(qint64 position, qint64 count)
{
    // For example, a count of 5 with position 6, or position 0, gives Failure.
    if (position < 1 || position > count)
        return { Step::Failure, 0, false };
    return { Step::Show, position, false };
}

Step previous(qint64 count, const QString &p)
{
    // Card 1 is tested before the count is looked at: nothing happens even
    // when the file has meanwhile lost its cards.
    if (p == QLatin1String("1"))
        return {};
    if (count == 0)
        return { Step::EmptyCatalog, 0, false };
    if (p.isEmpty())
        return show(1, count);
    const qint64 current = parsePosition(p);
    if (current == 0)
        return { Step::Failure, 0, false };
    return show(current - 1, count);
}

Step next(qint64 count, const QString &p)
{
    if (count == 0)
        return { Step::EmptyCatalog, 0, true };
    // An empty label is a new card, so Avanti goes to card 1. With label "5" and a count of 5,
    // Avanti does nothing.
    const qint64 current = p.isEmpty() ? 0 : parsePosition(p);
    if (!p.isEmpty() && current == 0)
        return { Step::Failure, 0, false };
    if (current < count)
        return show(current + 1, count);
    return {};
}

} // namespace

Step target(Button button, qint64 count, QStringView position)
{
    const QString p = Text::trimmed(position);
    switch (button) {
    case Button::Primo:
        return count == 0 ? Step { Step::EmptyCatalog, 0, false } : show(1, count);
    case Button::Ultimo:
        return count == 0 ? Step { Step::EmptyCatalog, 0, false } : show(count, count);
    case Button::Indietro:
        return previous(count, p);
    case Button::Avanti:
        return next(count, p);
    }
    return {};
}

Save saveTarget(qint64 count, QStringView position)
{
    const QString p = Text::trimmed(position);
    // For example, a count of 7 and an empty label append the new card as card 8.
    if (p.isEmpty())
        return { Save::Append, count + 1 };
    const qint64 current = parsePosition(p);
    if (current < 1 || current > count)
        return { Save::Failure, 0 };
    return { Save::Overwrite, current };
}

} // namespace CardTargets
