#pragma once

// The hourglass over every window of the program while a handler has to wait,
// put back when the handler's wait is over. show() may be called any number of
// times; the cursor changes once.
class BusyCursor
{
public:
    BusyCursor() = default;
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

    void show();

private:
    bool m_shown = false;
};
