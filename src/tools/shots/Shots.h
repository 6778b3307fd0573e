#pragma once

#include <QString>

#include <functional>

class QWidget;
class TfrmArchivio_Euro_01;

// velbano-shots shows one window of the program, built over a sample program
// folder, so that scripts/screenshots can photograph it under a real X server.
// Each shots_<subsystem>.cpp registers its windows at start-up:
//     static const bool added = Shots::add("login", [] { return new TfrmPassword; });
namespace Shots {

using Factory = std::function<QWidget *()>;

// Registers a window under a name (also the screenshot's file name).
bool add(const char *name, Factory make);

// The program folder every window sees: a temporary folder holding the
// catalog catalogName() with a few cards and their photos in the photo store,
// and a few empty catalogs beside it.
QString folder();
QString catalogName();
QString catalogPath();

// The catalog window over the sample catalog, as the flow opens it; the
// opener of the windows the catalog window opens.
TfrmArchivio_Euro_01 *catalogWindow();

} // namespace Shots
