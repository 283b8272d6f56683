#pragma once
// How the game starts: scene 0 with the database and the services, which then load the game
// scene. Kept apart from the frame loop so each start-up step can be read in one place.

#include <string>

namespace ib {

class Engine;

// Gives the engine the game's content: the templates, the level layouts, and the start-up and
// game scenes as scenes 0 and 1.
void AddShippedContent(Engine& engine);

// Loads the start-up scene and brings up the services; false with a message when the game
// cannot start (for example a shipped database that lacks a required row, or a working copy
// that another copy of the game holds).
bool StartGame(Engine& engine, std::string& error);

// The exit status the run earned (1 when an input script failed, else 0).
int FinishStatus();

}  // namespace ib
