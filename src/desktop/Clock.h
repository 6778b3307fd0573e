#pragma once

#include <QDateTime>

#include <functional>

// The current date and time, as the printed pages show them. Tests set a
// fixed clock.
class Clock
{
public:
    static QDateTime now();

    using Handler = std::function<QDateTime()>;
    static void setHandler(Handler handler);
};
