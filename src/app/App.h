#pragma once
// Runs the game (or the sandbox) with the given options: opens the player's data folder,
// makes the engine, installs the platform plug-ins, starts scene 0 and runs frames until the
// frame count is reached or the window is closed.

#include "platform/core/Plugins.h"

namespace ib {

// Runs the program; returns its exit status (0 fine, 1 start-up failure).
int RunApp(const RunOptions& options);

// The default data folder: $XDG_DATA_HOME/inkbrawl, else ~/.local/share/inkbrawl.
std::string DefaultDataDir();

}  // namespace ib
