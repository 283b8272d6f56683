#pragma once
// What a data folder holds at one instant, as a consistent read of its files sees it: the
// preference store, the player's rows of the game database working copy, the state of every
// SQLite file and the coin book kept by the analytics log. The kill test reads one just before
// each kill and one just after it, and checks them with KillRules.h.

#include <map>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace ib::killcheck {

using PrefValue = std::variant<int, std::string>;
using Prefs = std::map<std::string, PrefValue>;

// The coins the analytics log has seen granted and spent, in the order the game logged them.
struct CoinBook {
  long long granted = 0;  // every "CoinsGranted:*" amount
  long long spent = 0;    // every "CoinsSpent" amount
  int lastGrant = 0;      // the latest grant's amount (0 before the first)
  int largestGrant = 0;   // the largest single grant so far
  int lines = 0;          // whole lines in the log
  int tornLines = 0;      // lines that are not one whole event (a write cut in the middle)
};

// The first UserSettings row of the working copy.
struct UserRow {
  std::string language;
  double musicVolume = 0;
  double fxVolume = 0;
  int sessionNumber = 0;
};

struct SavedState {
  // Every SQLite file of the folder (by file name) and its integrity check: "ok" or the finding.
  std::map<std::string, std::string> files;
  Prefs prefs;
  bool hasDatabase = false;  // the working copy exists and could be read
  int currencyRows = 0;
  int currentStateRows = 0;
  int userSettingsRows = 0;
  int prizeRows = 0;
  std::optional<int> currency;  // the first Currency row's amount
  std::optional<double> databaseVersion;
  std::optional<UserRow> user;
  CoinBook coins;
};

// The integer under the key, or the default when it is absent or holds a text.
int IntOf(const Prefs& prefs, const std::string& key, int defaultValue);
// The key's value as the finding lines show it ("absent" when there is none).
std::string Shown(const Prefs& prefs, const std::string& key);

nlohmann::json ToJson(const SavedState& s);
// False with the reason when the text is not a state written by ToJson.
bool FromJson(const nlohmann::json& j, SavedState& s, std::string& error);
// The preference map of a run snapshot (--dump "prefs") or of a saved state.
Prefs PrefsFromJson(const nlohmann::json& j);

}  // namespace ib::killcheck
