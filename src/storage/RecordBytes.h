#pragma once

#include "storage/Cp1252.h"
#include "storage/TSchedaFrancobollo.h"
#include "storage/Text.h"

#include <QByteArray>
#include <QStringView>

// Reading a card straight from its bytes in a read buffer. In Windows-1252
// every character is one byte, bytes up to 0x20 are exactly the characters up
// to U+0020, and A-Z fold to a-z byte for byte.
namespace RecordBytes {

// The significant bytes of a field: never more than its capacity, whatever
// the length byte says.
inline const char *field(const char *record, const TSchedaFrancobollo::FieldInfo &fi, int *length)
{
    return TSchedaFrancobollo::fieldBytes(record, fi, length);
}

inline const char *field(const char *record, TSchedaFrancobollo::Field f, int *length)
{
    return field(record, TSchedaFrancobollo::info(f), length);
}

// Drops bytes up to 0x20 at both ends.
inline const char *trimmed(const char *bytes, int *length)
{
    int n = *length;
    while (n > 0 && static_cast<unsigned char>(*bytes) <= 0x20) {
        ++bytes;
        --n;
    }
    while (n > 0 && static_cast<unsigned char>(bytes[n - 1]) <= 0x20)
        --n;
    *length = n;
    return bytes;
}

// A typed text folded to a-z and encoded, or an empty array when it is empty
// or holds a character Windows-1252 cannot hold: such a needle occurs nowhere.
inline QByteArray foldedNeedle(QStringView typed)
{
    if (typed.isEmpty() || !Cp1252::canEncode(typed))
        return {};
    return Cp1252::encode(Text::lowerAZ(typed));
}

// True when `needle` (from foldedNeedle()) occurs in the first
// `length` bytes of `haystack` once A-Z are folded to a-z. Fields and lines
// are at most 250 bytes.
inline bool foldedContains(const char *haystack, int length, const QByteArray &needle)
{
    const int n = int(needle.size());
    if (n == 0 || n > length)
        return false;
    // Folded on the fly, byte by byte: the first byte is the only one most
    // places get to, and nothing is copied.
    const auto *h = reinterpret_cast<const unsigned char *>(haystack);
    const auto *p = reinterpret_cast<const unsigned char *>(needle.constData());
    const unsigned char first = p[0];
    for (int i = 0, last = length - n; i <= last; ++i) {
        if (Text::lowerAZByte(h[i]) != first)
            continue;
        int j = 1;
        while (j < n && Text::lowerAZByte(h[i + j]) == p[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

} // namespace RecordBytes
