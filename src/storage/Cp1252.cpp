#include "storage/Cp1252.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Cp1252 {
namespace {

// Bytes 80 to 9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

template <typename Visit> void forEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        visit(cp);
    }
}

} // namespace

char16_t toUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

int fromUnicode(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < int(kHigh.size()); ++i) {
        if (kHigh[i] == cp)
            return 0x80 + i;
    }
    return -1;
}

QString decode(const char *bytes, qsizetype length)
{
    QString out(length, Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < length; ++i)
        dst[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QByteArray encode(QStringView text)
{
    bool whole;
    return encode(text, &whole);
}

QByteArray encode(QStringView text, bool *whole)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    out.truncate(encodeInto(text, out.data(), whole));
    return out;
}

// Latin-1's letters are the same bytes; only the rest goes through the
// table (a catalog of 100,000 cards is converted on every import).
qsizetype encodeInto(QStringView text, char *out, bool *whole)
{
    *whole = true;
    char *dst = out;
    const qsizetype n = text.size();
    const char16_t *src = text.utf16();
    qsizetype i = 0;
    // ASCII four characters at a time, then Latin-1 one at a time.
    for (; i + 4 <= n; i += 4) {
        std::uint64_t four;
        std::memcpy(&four, src + i, 8);
        if (four & 0xFF80FF80FF80FF80ULL)
            break;
        for (int k = 0; k < 4; ++k)
            *dst++ = char(src[i + k]);
    }
    for (; i < n; ++i) {
        const char16_t c = src[i];
        if (c >= 0x80 && (c < 0xA0 || c > 0xFF))
            break;
        *dst++ = char(c);
    }
    if (i < n) {
        forEachCodePoint(text.mid(i), [&dst, whole](char32_t cp) {
            const int b = fromUnicode(cp);
            *whole = *whole && b >= 0;
            *dst++ = b < 0 ? '?' : char(b);
        });
    }
    return dst - out;
}

bool canEncode(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate is half of a code point past U+FFFF: none has a byte.
        if (c >= 0x80 && (c < 0xA0 || c > 0xFF) && fromUnicode(QChar::isSurrogate(c) ? 0x10000 : c) < 0)
            return false;
    }
    return true;
}

} // namespace Cp1252
