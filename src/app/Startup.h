#pragma once

// What the program sets up once, before its first window: the pictures of
// every subsystem and the process-wide formats. main() calls it, and so does
// every program that shows the windows (the tests, the screenshot tool).
namespace Startup {

void prepare();

} // namespace Startup
