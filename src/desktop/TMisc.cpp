#include "desktop/TMisc.h"

#include <QDesktopServices>

namespace {
TMisc::Handler &shellHandler()
{
    static TMisc::Handler h;
    return h;
}

// Blanks and control characters at both ends, as every text taken from a
// control is trimmed.
QString withoutOuterBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first).unicode() <= 0x20)
        ++first;
    while (end > first && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(first, end - first);
}
} // namespace

QUrl TMisc::addressOf(const QString &sCommand)
{
    QString command = withoutOuterBlanks(sCommand);
    if (command.size() >= 2 && command.startsWith(u'"') && command.endsWith(u'"'))
        command = command.mid(1, command.size() - 2);
    const QUrl url(command, QUrl::TolerantMode);
    // A drive letter ("C:/...") parses as a one-letter scheme: that is a file.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(command);
}

void TMisc::setHandler(Handler h)
{
    shellHandler() = std::move(h);
}

void TMisc::Open(const QString &sCommand)
{
    const QUrl address = addressOf(sCommand);
    if (shellHandler()) {
        shellHandler()(address);
        return;
    }
    QDesktopServices::openUrl(address);
}
