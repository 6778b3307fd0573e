#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <optional>

// The want-list field of a card holds "Sì" or "No", as Windows-1252 bytes:
// "Sì" is 0x53 0xEC, always.
namespace WantListFlag {

inline constexpr QByteArrayView Yes { "S\xEC", 2 };
inline constexpr QByteArrayView No { "No", 2 };

// A flag as a collector writes it in a sheet: "Sì", "si", "x", "1", "vero"...
// give true; "No", "0", empty... false; anything else nothing.
std::optional<bool> fromText(QStringView text);

} // namespace WantListFlag
