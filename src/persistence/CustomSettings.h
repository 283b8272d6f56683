#pragma once
// The build-time settings asset: two switches many parts of the game read. Loaded from
// content/settings.json on first use.

#include <string>

namespace CustomSettings {

struct GameSettings {
  // When false no analytics event is sent; level events are written to the log instead.
  bool sendAnalyticsEvents = false;
  // When true the publisher SDK counts as absent: no ads, no cross-promotion.
  bool disableVorlundSDK = false;

  // The loaded asset (read from the content folder on first use).
  static GameSettings& Get();
  // Reads the asset from a file; a missing or malformed file keeps the defaults and is
  // reported as content the game cannot go on without (the run stops).
  static bool LoadFrom(const std::string& file, GameSettings& out);
};

}  // namespace CustomSettings
