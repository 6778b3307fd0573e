/*
 * Scrambles the password file's text: the low byte of each character is XORed with the high byte
 * of a running key and written as two hex digits, then advance() moves the key on with that
 * scrambled byte. Unscrambling advances with the same scrambled bytes it reads, so both directions
 * walk the same key sequence.
 */
#include "app/Crypt.h"

#include "VelbanoConfig.h"

#include <QVector>

namespace Crypt {
namespace {

// In 32 unsigned bits: 16-bit operands are promoted to int, whose range the
// product of two large 16-bit values exceeds.
quint16 advance(quint16 key, quint8 c, const Constants &k)
{
    // Example: key 0x0100, c 0x05, M 3 and A 7 give sum 261 and a new key of (261*3+7)%65536 =
    // 790.
    const quint32 sum = (quint32(key) + c) % 65536;
    return quint16((sum * k.m + k.a) % 65536);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

Constants installed()
{
    return { VelbanoConfig::CipherK0, VelbanoConfig::CipherM, VelbanoConfig::CipherA };
}

QString scrambleToHex(QStringView plain, Constants k)
{
    static const char digits[] = "0123456789ABCDEF";
    QString hex;
    hex.reserve(plain.size() * 2);
    quint16 key = k.k0;
    for (QChar ch : plain) {
        const quint8 b = quint8(ch.unicode() & 0xFF);
        // With key 0x4100, for example, 'A' (0x41) scrambles to 0x00.
        const quint8 c = quint8(b ^ (key >> 8));
        hex.append(QChar(digits[c >> 4]));
        hex.append(QChar(digits[c & 0x0F]));
        key = advance(key, c, k);
    }
    return hex;
}

std::optional<QString> UnscrambleFromHex(QStringView hex, Constants k)
{
    // n rounds down, so an odd last digit is never read. Every pair is checked before any
    // character is produced.
    const qsizetype n = hex.size() / 2;
    QVector<quint8> scrambled(n);
    for (qsizetype i = 0; i < n; ++i) {
        const int hi = hexDigit(hex[2 * i]);
        const int lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        scrambled[i] = quint8(hi * 16 + lo);
    }
    QString plain;
    plain.reserve(n);
    quint16 key = k.k0;
    for (quint8 c : scrambled) {
        plain.append(QChar(char16_t(c ^ (key >> 8))));
        key = advance(key, c, k);
    }
    return plain;
}

} // namespace Crypt
