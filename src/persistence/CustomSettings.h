#pragma once
// The build-time settings asset: two switches many parts of the game read, and where the
// remote configuration comes from. Loaded from content/settings.json on first use.

#include <string>

namespace CustomSettings {

struct GameSettings {
  // When false no analytics event is sent; level events are written to the log instead.
  bool sendAnalyticsEvents = false;
  // When true the publisher SDK counts as absent: no ads, no cross-promotion.
  bool disableVorlundSDK = false;
  // The http(s) address of the remote configuration (a JSON object of name -> text); empty:
  // none, and the game runs on the values it stored. --remote-config takes its place.
  std::string remoteConfigUrl;
  // The game's store page (http or https), where players who give four or five stars go.
  std::string storeLink;
  // The bundle identifier of the regional edition, which rates under its own app identifier.
  std::string chinaApplicationIdentifier;

  // The loaded asset (read from the content folder on first use).
  static GameSettings& Get();
  // Reads the asset from a file; a missing or malformed file keeps the defaults and is
  // reported as content the game cannot go on without (the run stops).
  static bool LoadFrom(const std::string& file, GameSettings& out);
};

}  // namespace CustomSettings
