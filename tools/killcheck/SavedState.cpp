/*
 * Turns a saved state into JSON and back, so that one run can write what a folder held and a later
 * run can load two such files and compare them. ToJson and FromJson must agree on every key,
 * because the reader asks for each by name and fails on a missing one. Preferences go through the
 * more lenient PrefsFromJson, which skips values that are neither integer nor text.
 */
#include "killcheck/SavedState.h"

namespace ib::killcheck {

using json = nlohmann::json;

// A text is not converted: a key holding the text "7" gives the default, just as an absent key
// does.
int IntOf(const Prefs& prefs, const std::string& key, int defaultValue) {
  auto it = prefs.find(key);
  if (it == prefs.end()) return defaultValue;
  if (const int* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

std::string Shown(const Prefs& prefs, const std::string& key) {
  auto it = prefs.find(key);
  if (it == prefs.end()) return "absent";
  if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
  // The quotes keep the two types apart in a finding: the integer 5 shows as 5, the text 5 as "5".
  return "\"" + std::get<std::string>(it->second) + "\"";
}

// Booleans, fractions, nulls and nested values are dropped without an error, and anything but an
// object gives an empty map.
Prefs PrefsFromJson(const json& j) {
  Prefs out;
  if (!j.is_object()) return out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it->is_number_integer()) {
      out[it.key()] = it->get<int>();
    } else if (it->is_string()) {
      out[it.key()] = it->get<std::string>();
    }
  }
  return out;
}

json ToJson(const SavedState& s) {
  json prefs = json::object();
  for (const auto& [key, value] : s.prefs) {
    if (const int* i = std::get_if<int>(&value)) {
      prefs[key] = *i;
    } else {
      prefs[key] = std::get<std::string>(value);
    }
  }
  json j = {{"files", s.files},
            {"prefs", prefs},
            {"hasDatabase", s.hasDatabase},
            {"currencyRows", s.currencyRows},
            {"currentStateRows", s.currentStateRows},
            {"userSettingsRows", s.userSettingsRows},
            {"prizeRows", s.prizeRows},
            {"coins",
             {{"granted", s.coins.granted},
              {"spent", s.coins.spent},
              {"lastGrant", s.coins.lastGrant},
              {"largestGrant", s.coins.largestGrant},
              {"lines", s.coins.lines},
              {"tornLines", s.coins.tornLines}}}};
  // The key is written even without a value, because FromJson looks it up with at(), which throws
  // on a missing key. Null stands for an unset optional.
  j["currency"] = s.currency ? json(*s.currency) : json(nullptr);
  j["databaseVersion"] = s.databaseVersion ? json(*s.databaseVersion) : json(nullptr);
  if (s.user) {
    j["user"] = {{"language", s.user->language},
                 {"musicVolume", s.user->musicVolume},
                 {"fxVolume", s.user->fxVolume},
                 {"sessionNumber", s.user->sessionNumber}};
  } else {
    j["user"] = nullptr;
  }
  return j;
}

bool FromJson(const json& j, SavedState& s, std::string& error) {
  try {
    // Clears what the caller had, so an optional stored as null ends up unset. After a failure s
    // holds only the fields read before the bad one.
    s = SavedState{};
    s.files = j.at("files").get<std::map<std::string, std::string>>();
    s.prefs = PrefsFromJson(j.at("prefs"));
    s.hasDatabase = j.at("hasDatabase").get<bool>();
    s.currencyRows = j.at("currencyRows").get<int>();
    s.currentStateRows = j.at("currentStateRows").get<int>();
    s.userSettingsRows = j.at("userSettingsRows").get<int>();
    s.prizeRows = j.at("prizeRows").get<int>();
    const json& c = j.at("coins");
    s.coins.granted = c.at("granted").get<long long>();
    s.coins.spent = c.at("spent").get<long long>();
    s.coins.lastGrant = c.at("lastGrant").get<int>();
    s.coins.largestGrant = c.at("largestGrant").get<int>();
    s.coins.lines = c.at("lines").get<int>();
    s.coins.tornLines = c.at("tornLines").get<int>();
    if (!j.at("currency").is_null()) s.currency = j.at("currency").get<int>();
    if (!j.at("databaseVersion").is_null()) s.databaseVersion = j.at("databaseVersion").get<double>();
    if (!j.at("user").is_null()) {
      const json& u = j.at("user");
      s.user = UserRow{u.at("language").get<std::string>(), u.at("musicVolume").get<double>(),
                       u.at("fxVolume").get<double>(), u.at("sessionNumber").get<int>()};
    }
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

}  // namespace ib::killcheck
