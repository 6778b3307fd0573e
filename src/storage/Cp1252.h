#pragma once

#include <QByteArray>
#include <QString>

// Windows-1252, one byte a character. The five bytes the code page leaves
// undefined (81, 8D, 8F, 90, 9D) map to the control characters of the same
// number and back, as Windows does, so every byte decodes.
namespace Cp1252 {

char16_t toUnicode(unsigned char byte);
// The byte for a Unicode code point, or -1 when Windows-1252 cannot hold it.
int fromUnicode(char32_t codePoint);

QString decode(const char *bytes, qsizetype length);
inline QString decode(const QByteArray &bytes)
{
    return decode(bytes.constData(), bytes.size());
}
// A character Windows-1252 cannot hold becomes one "?" (a surrogate pair is
// one character).
QByteArray encode(QStringView text);
// The same, and whether every character had its byte (canEncode), in one pass.
QByteArray encode(QStringView text, bool *whole);
// The same into `out`, which has room for text.size() bytes; returns the
// number written (a surrogate pair gives one byte).
qsizetype encodeInto(QStringView text, char *out, bool *whole);
// False when some character of the text has no Windows-1252 byte.
bool canEncode(QStringView text);

} // namespace Cp1252
