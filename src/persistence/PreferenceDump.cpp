// Adds the preference store to the run snapshot (--dump): every stored key, and the level and
// coin keys with the values the game reads for them when they were never written.

#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {

IB_AT_STARTUP(RegisterPreferenceDump) {
  RegisterDumpWriter([](Engine&, nlohmann::json& out) {
    nlohmann::json prefs = nlohmann::json::object();
    prefs["Current Fake Level"] = PlayerPrefs::GetInt("Current Fake Level", 1);
    prefs["Current Level"] = PlayerPrefs::GetInt("Current Level", 0);
    prefs["Real Level"] = PlayerPrefs::GetInt("Real Level", 0);
    prefs["Coins"] = PlayerPrefs::GetInt("Coins", 0);
    for (const auto& e : PlayerPrefs::Entries()) {
      if (e.isInt) {
        prefs[e.key] = e.intValue;
      } else {
        prefs[e.key] = e.text;
      }
    }
    out["prefs"] = std::move(prefs);
  });
}

}  // namespace ib
