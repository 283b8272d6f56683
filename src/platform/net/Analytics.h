#pragma once
// The publisher's analytics layer: level and custom events. Each event is appended as one JSON
// line to analytics.jsonl in the player's data folder (flushed line by line, so a kill loses at
// most the event in flight), and kept in memory for this run's --dump snapshot:
//
//   {"op":"LevelPassed","name":"Level_007_r6","score":0,"t":41.5}
//   {"op":"CustomEvent","name":"GlobalTimeSpent:playing","value":12.25,"t":41.5}
//
// "t" is the application's real (virtual, when headless) time in seconds. Whether the game
// sends events at all is the game's business (its settings switch), not this layer's.
//
// The service also has a few remote values of its own (the time between interstitials). On the
// desktop it has no server: it takes them from the remote-configuration document, which hands
// over the keys this layer owns (OwnsRemoteKey).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ib {

struct AnalyticsEvent {
  std::string op;    // LevelStarted, LevelPassed, LevelFailed or CustomEvent
  std::string name;  // level name or event name
  std::optional<int> score;
  std::optional<float> value;
  double t = 0.0;
};

class Analytics {
 public:
  // A level began.
  static void LevelStarted(const std::string& levelName);
  // A level was won, with its score.
  static void LevelPassed(const std::string& levelName, int score);
  // A level was lost, with its score.
  static void LevelFailed(const std::string& levelName, int score);
  // A named event with one number.
  static void CustomEvent(const std::string& eventName, float value);

  // The events of this run, oldest first.
  static const std::vector<AnalyticsEvent>& Events();
  // Forgets this run's events (tests); the file is left alone.
  static void ClearEvents();
  // One event as the JSON object written to the file.
  static nlohmann::json ToJson(const AnalyticsEvent& event);
  // The file events go to; empty while the data folder is unknown.
  static std::string FilePath();

  // One of the service's remote values as text, or the default when it has none.
  static std::string GetRemoteValue(const std::string& key, const std::string& defaultValue);
  // Whether a remote key is one of this service's own.
  static bool OwnsRemoteKey(const std::string& key);
  // Stores a remote value that arrived for one of this service's keys (others are ignored).
  static void SetRemoteValue(const std::string& key, const std::string& value);
  // Forgets the remote values (tests).
  static void ClearRemoteValues();
};

}  // namespace ib
