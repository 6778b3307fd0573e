/*
 * Returns the installed handler's time when one is set, otherwise the system's local time.
 */
#include "desktop/Clock.h"

namespace {

Clock::Handler &clockHandler()
{
    static Clock::Handler h;
    return h;
}

} // namespace

QDateTime Clock::now()
{
    return clockHandler() ? clockHandler()() : QDateTime::currentDateTime();
}

void Clock::setHandler(Handler h)
{
    clockHandler() = std::move(h);
}
