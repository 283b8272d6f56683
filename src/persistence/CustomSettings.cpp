#include "persistence/CustomSettings.h"

#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Log.h"
#include "platform/core/NodeLoader.h"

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

// Takes the remote configuration's address when it is a text naming http or https (or empty).
void ReadAddress(const nlohmann::json& j, const char* name, std::string& into, const std::string& file) {
  auto it = j.find(name);
  if (it == j.end()) return;
  const bool text = it->is_string();
  const std::string v = text ? it->get<std::string>() : "";
  if (!text || !(v.empty() || v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0)) {
    ib::Log::Error("Settings " + file + ": " + name + " must be an http:// or https:// address or empty; keeping '" +
                   into + "'");
    return;
  }
  into = v;
}

}  // namespace

bool GameSettings::LoadFrom(const std::string& file, GameSettings& out) {
  // The switches decide what the game may send and show: a run does not guess them.
  nlohmann::json j;
  std::string error;
  if (!ib::ReadJsonFile(file, j, error)) {
    ib::ContentFailure::Report("Settings " + error);
    return false;
  }
  if (!j.is_object()) {
    ib::ContentFailure::Report("Settings " + file + " is not a JSON object");
    return false;
  }
  GameSettings loaded = out;
  ReadSwitch(j, "sendAnalyticsEvents", loaded.sendAnalyticsEvents, file);
  ReadSwitch(j, "disableVorlundSDK", loaded.disableVorlundSDK, file);
  ReadAddress(j, "remoteConfigUrl", loaded.remoteConfigUrl, file);
  ReadAddress(j, "storeLink", loaded.storeLink, file);
  if (auto it = j.find("chinaApplicationIdentifier"); it != j.end() && it->is_string())
    loaded.chinaApplicationIdentifier = it->get<std::string>();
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
