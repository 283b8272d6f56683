#include "persistence/CustomSettings.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace CustomSettings {

namespace {

// Takes a switch from the file when it is there and is a true/false value.
void ReadSwitch(const nlohmann::json& j, const char* name, bool& into, const std::string& file) {
  auto it = j.find(name);
  if (it == j.end()) return;
  if (!it->is_boolean()) {
    ib::Log::Error("Settings " + file + ": " + name + " must be true or false; keeping " + (into ? "true" : "false"));
    return;
  }
  into = it->get<bool>();
}

}  // namespace

bool GameSettings::LoadFrom(const std::string& file, GameSettings& out) {
  std::ifstream in(file);
  if (!in) {
    ib::Log::Error("Settings " + file + " cannot be read; using the default settings");
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    ib::Log::Error("Settings " + file + " is not a JSON object; using the default settings");
    return false;
  }
  GameSettings loaded = out;
  ReadSwitch(j, "sendAnalyticsEvents", loaded.sendAnalyticsEvents, file);
  ReadSwitch(j, "disableVorlundSDK", loaded.disableVorlundSDK, file);
  out = loaded;
  return true;
}

GameSettings& GameSettings::Get() {
  static GameSettings settings = [] {
    GameSettings s;
    LoadFrom(ib::Application::contentPath + "/settings.json", s);
    return s;
  }();
  return settings;
}

}  // namespace CustomSettings
