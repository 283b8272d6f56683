/*
 * Records analytics events in memory and as lines of JSON in a file, and keeps a small table of
 * remote values. The level and custom event calls go through Record(), which stamps the time,
 * appends the line and then stores the event. Events() and the engine dump read the stored list,
 * not the file.
 */
#include "platform/net/Analytics.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/Time.h"

namespace ib {
namespace {

// Built on first use, so it is ready even for code that runs during static initialisation.
std::map<std::string, std::string>& RemoteValues() {
  static std::map<std::string, std::string> values;
  return values;
}

std::vector<AnalyticsEvent>& Store() {
  static std::vector<AnalyticsEvent> events;
  return events;
}

// A float as the short decimal a person would write (12.25, not 12.2500000001).
double Tidy(float v) {
  char buf[32];
  // Seven significant digits turn 0.1f, which widens to 0.10000000149, back into 0.1. Larger whole
  // numbers are rounded as well: 16777216 becomes 16777220.
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return std::strtod(buf, nullptr);
}

void AppendLine(const AnalyticsEvent& e) {
  const std::string path = Analytics::FilePath();
  if (path.empty()) return;
  static std::string failedPath;
  std::string line;
  try {
    // Invalid UTF-8 in a name is replaced instead of throwing, so the event is still written.
    line = Analytics::ToJson(e).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  } catch (const std::exception& ex) {
    Log::Warning(std::string("Analytics event could not be written: ") + ex.what());
    return;
  }
  std::ofstream out(path, std::ios::app);
  // The text may sit in the stream's buffer, so some failures show only at the flush.
  if (!out || !(out << line << '\n') || !out.flush()) {
    // Said once per file, so a read-only folder does not flood the log.
    if (failedPath != path) Log::Warning("Cannot append analytics events to " + path);
    failedPath = path;
  }
}

void Record(AnalyticsEvent e) {
  e.t = Time::realtimeSinceStartup();
  // Must come before the move below, which empties the event.
  AppendLine(e);
  Store().push_back(std::move(e));
}

// The constant exists for its initialiser, which registers the dump writer at program start.
const bool kDumpRegistered = [] {
  RegisterDumpWriter([](Engine&, nlohmann::json& out) {
    nlohmann::json list = nlohmann::json::array();
    for (const AnalyticsEvent& e : Store()) list.push_back(Analytics::ToJson(e));
    out["analytics"] = std::move(list);
  });
  return true;
}();

}  // namespace

void Analytics::LevelStarted(const std::string& levelName) { Record({"LevelStarted", levelName, {}, {}, 0.0}); }

void Analytics::LevelPassed(const std::string& levelName, int score) {
  Record({"LevelPassed", levelName, score, {}, 0.0});
}

void Analytics::LevelFailed(const std::string& levelName, int score) {
  Record({"LevelFailed", levelName, score, {}, 0.0});
}

void Analytics::CustomEvent(const std::string& eventName, float value) {
  Record({"CustomEvent", eventName, {}, value, 0.0});
}

const std::vector<AnalyticsEvent>& Analytics::Events() { return Store(); }

// Lines already in the file stay there.
void Analytics::ClearEvents() { Store().clear(); }

nlohmann::json Analytics::ToJson(const AnalyticsEvent& e) {
  nlohmann::json j;
  j["op"] = e.op;
  j["name"] = e.name;
  // An absent score leaves the key out, while a score of 0 is written.
  if (e.score) j["score"] = *e.score;
  if (e.value) j["value"] = Tidy(*e.value);
  // Rounds to milliseconds: 12.34567 becomes 12.346.
  j["t"] = std::round(e.t * 1000.0) / 1000.0;
  return j;
}

std::string Analytics::FilePath() {
  // An empty path makes AppendLine() return early, so events are then kept in memory only.
  if (Application::persistentDataPath.empty()) return "";
  return Application::persistentDataPath + "/analytics.jsonl";
}

std::string Analytics::GetRemoteValue(const std::string& key, const std::string& defaultValue) {
  auto it = RemoteValues().find(key);
  return it == RemoteValues().end() ? defaultValue : it->second;
}

bool Analytics::OwnsRemoteKey(const std::string& key) { return key == "inter_timer"; }

void Analytics::SetRemoteValue(const std::string& key, const std::string& value) {
  // Other keys are ignored without a message, and reading them gives the caller's default.
  if (OwnsRemoteKey(key)) RemoteValues()[key] = value;
}

void Analytics::ClearRemoteValues() { RemoteValues().clear(); }

}  // namespace ib
