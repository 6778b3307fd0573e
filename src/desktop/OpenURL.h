#pragma once

#include <QString>

#include <functional>

// Asks the desktop to open a web address, a "mailto:" address or a file with
// the program associated with it. The outcome is not reported.
class TMisc
{
public:
    static void Open(const QString &sCommand);

    // Tests record the requests instead of reaching the desktop.
    using Handler = std::function<void(const QString &)>;
    static void setHandler(Handler handler);
};
