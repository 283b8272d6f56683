#pragma once
// Facts about the running application: its version text, where content and progress live,
// how it runs.

#include <string>

namespace ib {

struct Application {
  // The version text, read as a decimal number by the database check (14.0 > 13).
  static inline std::string version = INKBRAWL_VERSION_TEXT;
  // The game's data folder (templates, levels, scenes, the database source).
  static inline std::string contentPath = INKBRAWL_SOURCE_DIR "/content";
  // Where the player's progress lives (prefs.db, cache.tmp, analytics, GIFs).
  static inline std::string persistentDataPath;
  // The shipped database, built from content/database/*.sql at build time.
  static inline std::string shippedDatabasePath = INKBRAWL_BINARY_DIR "/content/database.bytes";
  static inline bool isEditor = false;
  static inline bool headless = false;   // offscreen rendering
  static inline bool noRender = false;   // no rendering at all
  static inline int targetFrameRate = 60;
  static inline bool quitRequested = false;
  // Asks the frame loop to stop after this frame.
  static void Quit() { quitRequested = true; }
};

}  // namespace ib
