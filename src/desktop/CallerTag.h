#pragma once

#include <QString>

// The tag the catalog window writes into the hidden lblMemory of a window it
// opens; that window writes back into the card only when it finds it there.
namespace CallerTag {

inline QString catalogWindow()
{
    return QStringLiteral("euro_01");
}

} // namespace CallerTag
