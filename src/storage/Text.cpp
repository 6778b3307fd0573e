/*
 * Implements the shared text rules with plain loops over UTF-16 units. Units below U+0020 are
 * blanked, units up to U+0020 are trimmed from both ends, and case changes touch only A to Z, so
 * letters such as à or È stay as they are.
 */
#include "storage/Text.h"

namespace Text {

QString blankControls(QString text)
{
    for (QChar &c : text) {
        if (isControl(c))
            c = u' ';
    }
    return text;
}

QString trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmable(text[begin]))
        ++begin;
    while (end > begin && isTrimmable(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

QString upperAZ(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        // Only a to z move, by 32 code points: "città" becomes "CITTà".
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    }
    return out;
}

QString lowerAZ(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out)
        c = QChar(lowerAZ(c.unicode()));
    return out;
}

} // namespace Text
