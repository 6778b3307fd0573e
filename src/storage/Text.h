#pragma once

#include <QString>
#include <QStringView>

// Text rules shared by every window: trimming drops characters up to U+0020
// at both ends (blanks and control characters, nothing else), and case
// folding touches the letters A to Z only.
namespace Text {

inline bool isTrimmable(QChar c) { return c.unicode() <= 0x20; }

QString trimmed(QStringView text);
// Every control character (C0, DEL, C1) turned into a blank: a line break
// pasted into a one-line field, or kept in a record, stays on one line.
inline bool isControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }
QString blankControls(QString text);
QString upperAZ(QStringView text);
QString lowerAZ(QStringView text);

inline char16_t lowerAZ(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
inline unsigned char lowerAZByte(unsigned char c) { return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + 32) : c; }

} // namespace Text
