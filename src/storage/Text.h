#pragma once

#include <QString>
#include <QStringView>

// Text rules shared by every window: trimming drops characters up to U+0020
// at both ends (blanks and control characters, nothing else), and case
// folding touches the letters A to Z only.
namespace Text {

inline bool isTrimmable(QChar c)
{
    return c.unicode() <= 0x20;
}

QString trimmed(QStringView text);
// Every C0 control character (line feed, carriage return, tab, NUL...)
// turned into a blank: a line break pasted into a one-line field stays on one
// line. U+0081, U+008D, U+008F, U+0090 and U+009D stay: the five bytes
// Windows-1252 leaves undefined decode to them and must come back as the
// same bytes.
inline bool isControl(QChar c)
{
    return c.unicode() < 0x20;
}
QString blankControls(QString text);
QString upperAZ(QStringView text);
QString lowerAZ(QStringView text);

inline char16_t lowerAZ(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
inline unsigned char lowerAZByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c;
}

} // namespace Text
