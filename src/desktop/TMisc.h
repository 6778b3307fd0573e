#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Asks the desktop to open a web address, a "mailto:" address or a file with
// the program associated with it. The outcome is not reported.
class TMisc
{
public:
    static void Open(const QString &sCommand);

    // The address the desktop is asked to open for `sCommand`: blanks around
    // it and one pair of surrounding quotes dropped; anything without a
    // scheme of two letters or more (a drive letter included) is a file.
    static QUrl addressOf(const QString &sCommand);

    // Tests record the finished addresses instead of reaching the desktop.
    using Handler = std::function<void(const QUrl &)>;
    static void setHandler(Handler handler);
};
