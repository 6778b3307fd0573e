#pragma once

#include <QString>

#include <optional>

// The small reversible cipher of the password file. A running 16-bit key is
// advanced with each scrambled byte: key = (key + c) * M + A.
namespace Crypt {

struct Constants
{
    quint16 k0;
    quint16 m;
    quint16 a;
};
// The installation's constants.
Constants installed();

// Two upper-case hex digits per character (the low 8 bits of its code).
QString scrambleToHex(QStringView plain, Constants k = installed());
// Characters U+0000..U+00FF; an odd last digit is ignored. Nothing when a
// digit pair is not a hexadecimal number.
std::optional<QString> UnscrambleFromHex(QStringView hex, Constants k = installed());

} // namespace Crypt
