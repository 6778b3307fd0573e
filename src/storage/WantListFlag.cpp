/*
 * Reads a want-list flag as typed: it is trimmed, A to Z are folded, ì and Ì become i, and the
 * result is looked up in fixed yes and no lists.
 */
#include "storage/WantListFlag.h"

#include "storage/Text.h"

#include <QStringList>

namespace WantListFlag {

std::optional<bool> fromText(QStringView text)
{
    QString k = Text::lowerAZ(Text::trimmed(text));
    // Both "Sì" and "SÌ" reach "si" here and give true.
    k.replace(u'ì', u'i').replace(u'Ì', u'i');
    static const QStringList yes { "si", "s", "yes", "y", "x", "1", "vero", "true" };
    static const QStringList no { "no", "n", "0", "falso", "false", "" };
    if (yes.contains(k))
        return true;
    if (no.contains(k))
        return false;
    return std::nullopt;
}

} // namespace WantListFlag
