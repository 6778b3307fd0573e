#pragma once

#include <thread>

// Reads the system's font configuration and font caches on a thread of its
// own, so that work overlaps the building of the application object instead
// of delaying the first window. Made before the application object and
// finished (joined) right after it; where the system has no font
// configuration library it does nothing.
class FontWarmUp
{
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp &) = delete;
    FontWarmUp &operator=(const FontWarmUp &) = delete;

    void finish();

private:
    std::thread m_thread;
};
