/*
 * Both strings are trimmed and walked in step. Where both current bytes are digits, the whole
 * digit runs are compared by value and the walk goes on past them. Any other pair of bytes is
 * compared after Text::lowerAZByte folds it, and the first difference decides.
 */
#include "storage/NaturalOrder.h"

#include "storage/RecordBytes.h"
#include "storage/Text.h"

namespace NaturalOrder {
namespace {

bool isDigit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

int compare(const char *a, int aLength, const char *b, int bLength)
{
    a = RecordBytes::trimmed(a, &aLength);
    b = RecordBytes::trimmed(b, &bLength);
    const auto *p = reinterpret_cast<const unsigned char *>(a);
    const auto *q = reinterpret_cast<const unsigned char *>(b);
    const unsigned char *pEnd = p + aLength, *qEnd = q + bLength;
    while (p < pEnd && q < qEnd) {
        if (isDigit(*p) && isDigit(*q)) {
            // Numbers of any length: leading zeros dropped, then the longer
            // is the larger, then digit by digit.
            while (p < pEnd && *p == '0')
                ++p;
            while (q < qEnd && *q == '0')
                ++q;
            const unsigned char *pDigits = p, *qDigits = q;
            while (p < pEnd && isDigit(*p))
                ++p;
            while (q < qEnd && isDigit(*q))
                ++q;
            // Once leading zeros are skipped, a longer run is the larger number: "0013" against
            // "140" leaves 2 digits against 3, so -1.
            if ((p - pDigits) != (q - qDigits))
                return (p - pDigits) < (q - qDigits) ? -1 : 1;
            for (; pDigits < p; ++pDigits, ++qDigits) {
                if (*pDigits != *qDigits)
                    return *pDigits < *qDigits ? -1 : 1;
            }
            // Runs equal in value are equal whatever their zeros, so "a07" and "a7" compare 0.
            continue;
        }
        const unsigned char x = Text::lowerAZByte(*p), y = Text::lowerAZByte(*q);
        if (x != y)
            return x < y ? -1 : 1;
        ++p;
        ++q;
    }
    // When all compared bytes match, the one with bytes left comes after, so "ab" < "abc".
    if (p < pEnd)
        return 1;
    if (q < qEnd)
        return -1;
    return 0;
}

} // namespace NaturalOrder
