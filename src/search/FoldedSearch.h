#pragma once

#include "storage/Text.h"

#include <QByteArray>

#include <string_view>

namespace FoldedSearch {

// True when `needle` (already folded, never empty) occurs in the first
// `length` bytes of `haystack` once A-Z are folded to a-z. Fields and lines
// are at most 250 bytes.
inline bool contains(const char *haystack, int length, const QByteArray &needle)
{
    if (needle.isEmpty() || needle.size() > length)
        return false;
    char folded[256];
    if (length > int(sizeof folded))
        length = int(sizeof folded);
    for (int i = 0; i < length; ++i)
        folded[i] = char(Text::lowerAZByte(static_cast<unsigned char>(haystack[i])));
    return std::string_view(folded, size_t(length)).find(std::string_view(needle.constData(), size_t(needle.size())))
        != std::string_view::npos;
}

} // namespace FoldedSearch
