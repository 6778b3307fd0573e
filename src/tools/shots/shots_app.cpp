// The shell's windows.
#include "Shots.h"

#include "app/TfrmPassword.h"

namespace {
const bool login = Shots::add("login", [] { return new TfrmPassword; });
} // namespace
