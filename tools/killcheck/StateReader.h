#pragma once
// Reading a data folder and the game's content into what the kill rules check.

#include <string>

#include "killcheck/KillRules.h"
#include "killcheck/SavedState.h"

namespace ib::killcheck {

// Reads the folder: every SQLite file's integrity (a copy still being made, "*.part", is no
// database yet and is left out), the preference store, the working copy's
// player rows and the coin book of analytics.jsonl. False with the reason when a file the
// game is writing cannot be read at this instant (a commit in progress holds it locked).
bool ReadFolder(const std::string& folder, SavedState& out, std::string& error);

// Reads the number of layouts and the coin prices of the shop from the content folder.
bool ReadRules(const std::string& contentDir, GameRules& out, std::string& error);

// Adds one analytics line to the coin book (false when it is not a whole event).
bool BookLine(const std::string& line, CoinBook& book);

}  // namespace ib::killcheck
