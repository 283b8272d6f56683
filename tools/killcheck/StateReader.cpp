/*
 * Gathers what a data folder holds into one SavedState, and the layout count and coin prices into
 * GameRules. ReadFolder first runs an integrity check on each SQLite file, then reads the
 * preferences, then the working copy if its check said "ok", and last the analytics log, line by
 * line through BookLine. A database may be locked by the game meanwhile, so each connection waits
 * up to kBusyMs, and a lock that lasts longer makes the whole read fail with a reason.
 */
#include "killcheck/StateReader.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace ib::killcheck {

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Milliseconds SQLite keeps retrying a locked database before the call throws. It applies to each
// wait, so a folder with several locked files can take longer.
constexpr int kBusyMs = 2000;

bool IsSqliteFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  char header[16] = {};
  if (!in.read(header, sizeof header)) return false;
  // The literal has 15 characters, and its closing zero byte is the 16th byte of the SQLite
  // header, so the full 16 bytes are compared.
  return std::memcmp(header, "SQLite format 3", 16) == 0;
}

// "ok", or every finding of the integrity check on one line. Opened for writing, as the game
// opens it, so a journal a kill left behind is played back first.
std::string IntegrityOf(const fs::path& path) {
  try {
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(kBusyMs);
    SQLite::Statement check(db, "PRAGMA integrity_check");
    std::string all;
    while (check.executeStep()) {
      if (!all.empty()) all += "; ";
      all += check.getColumn(0).getString();
    }
    return all.empty() ? "no answer" : all;
  } catch (const std::exception& e) {
    // The failure becomes text instead of an exception, so one bad file does not stop the others
    // from being checked. ReadFolder later searches this text for "locked".
    return std::string("cannot be opened: ") + e.what();
  }
}

bool Locked(const std::exception& e) {
  const std::string what = e.what();
  return what.find("locked") != std::string::npos || what.find("busy") != std::string::npos;
}

void ReadPrefs(const fs::path& path, Prefs& out) {
  SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
  db.setBusyTimeout(kBusyMs);
  // A store without its table is read as empty; the SELECT below would throw on it.
  if (db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").getInt() == 0) return;
  SQLite::Statement all(db, "SELECT key, value FROM prefs");
  while (all.executeStep()) {
    SQLite::Column v = all.getColumn(1);
    if (v.isInteger()) {
      out[all.getColumn(0).getString()] = static_cast<int>(v.getInt64());
    } else if (v.isText()) {
      out[all.getColumn(0).getString()] = v.getString();
    }
  }
}

// A missing table counts as 0 rows, which lets ReadDatabase skip queries that would throw on it.
// The name is pasted into the SQL because a table name cannot be a bound parameter, so pass only
// fixed names.
int Count(SQLite::Database& db, const std::string& table) {
  if (db.execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '" + table + "'").getInt() == 0) {
    return 0;
  }
  return db.execAndGet("SELECT count(*) FROM " + table).getInt();
}

void ReadDatabase(const fs::path& path, SavedState& s) {
  SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
  db.setBusyTimeout(kBusyMs);
  SQLite::Transaction read(db);  // one consistent view of every table
  s.currencyRows = Count(db, "Currency");
  s.currentStateRows = Count(db, "CurrentState");
  s.userSettingsRows = Count(db, "UserSettings");
  s.prizeRows = Count(db, "Prize");
  if (s.currencyRows > 0) s.currency = db.execAndGet("SELECT amount FROM Currency ORDER BY id LIMIT 1").getInt();
  if (Count(db, "GameSettings") > 0) {
    SQLite::Statement v(db, "SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion' LIMIT 1");
    if (v.executeStep()) s.databaseVersion = v.getColumn(0).getDouble();
  }
  if (s.userSettingsRows > 0) {
    SQLite::Statement u(db, "SELECT language, musicVolume, fxVolume, sessionNumber FROM UserSettings ORDER BY id LIMIT 1");
    if (u.executeStep()) {
      s.user = UserRow{u.getColumn(0).getString(), u.getColumn(1).getDouble(), u.getColumn(2).getDouble(),
                       u.getColumn(3).getInt()};
    }
  }
  read.commit();
  // Set last, so a throw in any query above leaves it false.
  s.hasDatabase = true;
}

void ReadBook(const fs::path& path, CoinBook& book) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      ++book.tornLines;  // a last line with no end: its write was cut short
      break;
    }
    if (!BookLine(text.substr(start, end - start), book)) ++book.tornLines;
    ++book.lines;
    start = end + 1;
  }
}

// Visits every object and array, so an item's depth in the scene does not matter. An object with
// itemName "hat", unlockMethod "MONEY" and price 50 stores 50 under "hat"; a price of 50.5 or
// another method stores nothing. When a name occurs twice, the one visited last wins.
void Walk(const json& j, GameRules& out) {
  if (j.is_object()) {
    auto name = j.find("itemName");
    auto method = j.find("unlockMethod");
    auto price = j.find("price");
    if (name != j.end() && name->is_string() && method != j.end() && *method == "MONEY" && price != j.end() &&
        price->is_number_integer()) {
      out.prices[name->get<std::string>()] = price->get<int>();
    }
    for (const auto& [key, value] : j.items()) Walk(value, out);
  } else if (j.is_array()) {
    for (const auto& value : j) Walk(value, out);
  }
}

}  // namespace

bool BookLine(const std::string& line, CoinBook& book) {
  json event = json::parse(line, nullptr, false);
  if (event.is_discarded() || !event.is_object() || !event.contains("name") || !event["name"].is_string()) return false;
  const std::string name = event["name"].get<std::string>();
  const bool grant = name.rfind("CoinsGranted:", 0) == 0;
  // Other events are whole lines too: they count as good and leave the totals alone.
  if (!grant && name != "CoinsSpent") return true;
  if (!event.contains("value") || !event["value"].is_number()) return false;
  const int amount = static_cast<int>(std::lround(event["value"].get<double>()));
  if (grant) {
    // Grants of 20, 50 and 10 in that order leave granted 80, lastGrant 10 and largestGrant 50.
    book.granted += amount;
    book.lastGrant = amount;
    book.largestGrant = std::max(book.largestGrant, amount);
  } else {
    book.spent += amount;
  }
  return true;
}

bool ReadFolder(const std::string& folder, SavedState& out, std::string& error) {
  out = SavedState{};
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    error = folder + " is not a folder";
    return false;
  }
  try {
    for (const auto& entry : fs::directory_iterator(folder)) {
      // A ".part" file is a copy still being made: the game never opens it and removes it before
      // it makes the next one.
      if (entry.path().extension() == ".part") continue;
      if (entry.is_regular_file() && IsSqliteFile(entry.path())) {
        out.files[entry.path().filename().string()] = IntegrityOf(entry.path());
      }
    }
    const fs::path prefs = fs::path(folder) / "prefs.db";
    if (fs::exists(prefs)) ReadPrefs(prefs, out.prefs);
    const fs::path copy = fs::path(folder) / "cache.tmp";
    // Needs the loop above to have filled files. The count comes before the index because
    // operator[] would add an empty entry for a missing name.
    if (fs::exists(copy) && out.files.count("cache.tmp") && out.files["cache.tmp"] == "ok") ReadDatabase(copy, out);
    ReadBook(fs::path(folder) / "analytics.jsonl", out.coins);
  } catch (const std::exception& e) {
    error = e.what();
    // A lock keeps SQLite's bare message; other errors get the folder put in front.
    if (!Locked(e)) error = "cannot read " + folder + ": " + error;
    return false;
  }
  // IntegrityOf catches its own exceptions, so a lock met there shows up only in the stored text
  // and has to be looked for here.
  for (const auto& [file, check] : out.files) {
    if (check.find("locked") != std::string::npos) {
      error = file + " is locked by a commit in progress";
      return false;
    }
  }
  return true;
}

bool ReadRules(const std::string& contentDir, GameRules& out, std::string& error) {
  out = GameRules{};
  const fs::path levels = fs::path(contentDir) / "levels" / "levels.json";
  const fs::path scene = fs::path(contentDir) / "scenes" / "game.json";
  std::ifstream lin(levels), sin(scene);
  if (!lin || !sin) {
    // Names the level list if that did not open, even when both failed, and otherwise the scene.
    error = "cannot read " + (lin ? scene : levels).string();
    return false;
  }
  json list = json::parse(lin, nullptr, false);
  json game = json::parse(sin, nullptr, false);
  if (list.is_discarded() || !list.contains("levels") || !list["levels"].is_array() || list["levels"].empty()) {
    error = levels.string() + " holds no list of levels";
    return false;
  }
  if (game.is_discarded()) {
    error = scene.string() + " is not JSON";
    return false;
  }
  out.layoutCount = static_cast<int>(list["levels"].size());
  Walk(game, out);
  return true;
}

}  // namespace ib::killcheck
