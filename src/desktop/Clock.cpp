#include "desktop/Clock.h"

namespace {

Clock::Handler &handler()
{
    static Clock::Handler h;
    return h;
}

} // namespace

QDateTime Clock::now()
{
    return handler() ? handler()() : QDateTime::currentDateTime();
}

void Clock::setHandler(Handler h)
{
    handler() = std::move(h);
}
