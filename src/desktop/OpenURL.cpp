/*
 * Open() passes the command unchanged to an installed handler; otherwise urlOf() turns it into a
 * URL and the desktop opens it.
 */
#include "desktop/OpenURL.h"

#include "storage/Text.h"

#include <QDesktopServices>
#include <QUrl>

namespace {
TMisc::Handler &handler()
{
    static TMisc::Handler h;
    return h;
}

QUrl urlOf(QString command)
{
    command = Text::trimmed(command);
    // One pair of surrounding quotes is removed only when both ends carry one; a lone quote stays.
    if (command.size() >= 2 && command.startsWith(u'"') && command.endsWith(u'"'))
        command = command.mid(1, command.size() - 2);
    const QUrl url(command, QUrl::TolerantMode);
    // A drive letter ("C:/...") parses as a one-letter scheme: that is a file.
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    // Anything without a scheme longer than one letter is a local path.
    return QUrl::fromLocalFile(command);
}
} // namespace

void TMisc::setHandler(Handler h)
{
    handler() = std::move(h);
}

void TMisc::Open(const QString &sCommand)
{
    if (handler()) {
        handler()(sCommand);
        return;
    }
    QDesktopServices::openUrl(urlOf(sCommand));
}
