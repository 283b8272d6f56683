// The data folder's two stores: the preference store prefs.db and the game database's working
// copy cache.tmp. A sound store is mutated byte by byte or through SQL (wrong schema, wrong
// types, huge values, tables dropped or renamed), or replaced by a zero-byte file, garbage or a
// folder. The preference store is opened in-process by the store itself, and every tenth case
// (every case for the working copy, which only the game's start-up opens) the program starts
// on the folder: it either starts (a damaged store moved aside with a line naming it) or exits
// with status 1 and a line saying why.

#include <sqlite3.h>

#include <filesystem>

#include "FuzzInput.h"
#include "Mutator.h"
#include "ProgramRun.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::fuzz {
namespace {

namespace fs = std::filesystem;

// Runs statements on a database file; errors are part of the game (a statement may not apply).
void Exec(const std::string& path, const std::vector<std::string>& statements) {
  // sqlite3_open creates a missing file, so a new database can be made from statements alone. Each
  // statement runs on its own: one that fails does not keep the later ones from running.
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    for (const auto& sql : statements) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // Outside the if because a failed open can still hand back a handle that must be closed; closing
  // null does nothing.
  sqlite3_close(db);
}

// Lists each table with its column names, or nothing when the file does not read as a database.
// The table names are read to the end first, so the one statement pointer is free again for the
// column queries.
std::vector<std::pair<std::string, std::vector<std::string>>> Tables(const std::string& path) {
  std::vector<std::pair<std::string, std::vector<std::string>>> out;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1, &st, nullptr) == SQLITE_OK) {
      while (sqlite3_step(st) == SQLITE_ROW) out.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), {}});
    }
    // After a failed prepare st is null, and finalizing null does nothing, so no check is needed
    // here or below.
    sqlite3_finalize(st);
    for (auto& [table, columns] : out) {
      const std::string q = "SELECT name FROM pragma_table_info('" + table + "')";
      if (sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) columns.push_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
      }
      sqlite3_finalize(st);
    }
  }
  sqlite3_close(db);
  return out;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Pasted into statements as SQL expressions, so texts carry their own quotes and SQLite works out
// calls such as zeroblob(100000). 2147483648 and -2147483649 lie one past either end of a 32-bit
// integer.
const std::vector<std::string> kOddSqlValues = {
    "'text'", "X'00FF10'", "9223372036854775807", "-9223372036854775808", "2147483648", "-2147483649", "1e308",
    "-1e308", "NULL", "''", "0.5", "randomblob(64)", "zeroblob(100000)", "printf('%.*c', 200000, 'x')",
    "'\xC0\x80\xFF'", "'9999999999999999999999'", "-1", "'NaN'", "'Infinity'"};

// What is put where the store belongs. bytes counts only for Shape::Bytes; how ends up in the
// outcome's note.
struct Case {
  enum class Shape { Bytes, Folder } shape = Shape::Bytes;
  std::string bytes;
  std::string how;
};

// Prepare must run first: it sets the sample and the work folder that Make builds on. Run turns a
// case into files with Place and judges what the reader did with them. Cases built through SQLite
// share one scratch.db in the work folder, so two runs must not use the same folder at once.
class DataFolderInput : public FuzzInput {
 public:
  DataFolderInput(std::string name, std::string file, std::string program, int runEvery)
      : name_(std::move(name)), file_(std::move(file)), program_(std::move(program)), runEvery_(runEvery) {}
  std::string Name() const override { return name_; }
  double TimeBound() const override { return 120.0; }

  void Prepare(const std::string& workDir) override {
    work_ = workDir;
    const std::string sampleDir = workDir + "/sample";
    fs::create_directories(sampleDir);
    if (file_ == "prefs.db") {
      PlayerPrefs::Open(sampleDir);
      {
        // The block ends the batch before Close, and the file is read only after Close, since an
        // open SQLite database can hold writes in a side file.
        PlayerPrefs::Batch together;
        PlayerPrefs::SetInt("Coins", 120);
        PlayerPrefs::SetInt("Current Fake Level", 4);
        PlayerPrefs::SetInt("Real Level", 3);
        PlayerPrefs::SetString("SavedMonster", "{}");
        PlayerPrefs::SetString("Language", "fr");
      }
      PlayerPrefs::Close();
      sample_ = ReadWholeFile(sampleDir + "/prefs.db");
    } else {
      sample_ = ReadWholeFile(Application::shippedDatabasePath);
    }
  }

  // Picks the kind of case by a draw out of 100: 40 byte mutations, 45 SQL, 5 zero-byte, 4 folder,
  // 3 garbage, 3 other schema; a draw of 87 gives the zero-byte file. Changing a limit or the
  // order of draws changes which case a seed and number stand for.
  Case Make(std::uint64_t seed, std::uint64_t index) const {
    FuzzRandom rng = FuzzRandom::ForCase(Name(), seed, index);
    Case c{Case::Shape::Bytes, sample_, "the sample itself"};
    if (index == 0) return c;
    const std::size_t pick = rng.Below(100);
    if (pick < 40) {
      const Mutation m = MutateBytes(sample_, rng);
      c.bytes = m.text;
      c.how = m.Describe();
    } else if (pick < 85) {
      c.how = SqlMutation(rng, c.bytes);
    } else if (pick < 90) {
      c.bytes.clear();
      c.how = "a zero-byte file";
    } else if (pick < 94) {
      c.shape = Case::Shape::Folder;
      c.how = "a folder in its place";
    } else if (pick < 97) {
      // An SQLite file begins with this text and a zero byte, so at least one zero is added: the
      // signature then matches while the rest of the header is blank.
      c.bytes = rng.OneIn(2) ? std::string("SQLite format 3") + std::string(1 + rng.Below(5000), '\0')
                             : OddText(rng) + std::string(rng.Below(70000), static_cast<char>(rng.Below(256)));
      c.how = "garbage";
    } else {
      const std::string path = work_ + "/scratch.db";
      // Without this the statements would run on the database left by an earlier case.
      fs::remove(path);
      Exec(path, {"CREATE TABLE other (a, b)", "INSERT INTO other VALUES (1, 'x')"});
      c.bytes = ReadWholeFile(path);
      c.how = "a database of another schema";
    }
    return c;
  }

  // A copy of the sample changed through SQL.
  std::string SqlMutation(FuzzRandom& rng, std::string& bytes) const {
    const std::string path = work_ + "/scratch.db";
    std::error_code ec;
    fs::remove(path, ec);
    // A write-ahead log left from an earlier scratch.db could otherwise be taken as belonging to
    // the new copy.
    fs::remove(path + "-wal", ec);
    fs::remove(path + "-shm", ec);
    WriteWholeFile(path, sample_);
    // Read once, before any statement runs, so a later step may name a table that an earlier one
    // drops or renames. That statement then fails in Exec, yet the note still lists it.
    const auto tables = Tables(path);
    std::vector<std::string> sql, what;
    const std::size_t steps = 1 + rng.Below(3);
    for (std::size_t i = 0; i < steps && !tables.empty(); ++i) {
      const auto& [table, columns] = tables[rng.Below(tables.size())];
      const std::string column = columns.empty() ? "rowid" : columns[rng.Below(columns.size())];
      const std::string value = rng.Pick(kOddSqlValues);
      switch (rng.Below(9)) {
        case 0:
        case 1:
        case 2:
          sql.push_back("UPDATE " + Quoted(table) + " SET " + Quoted(column) + " = " + value +
                        (rng.OneIn(2) ? " WHERE rowid IN (SELECT rowid FROM " + Quoted(table) + " LIMIT 1)" : ""));
          what.push_back(table + "." + column + " = " + value);
          break;
        case 3:
          sql.push_back("DROP TABLE " + Quoted(table));
          what.push_back("drop " + table);
          break;
        case 4:
          sql.push_back("ALTER TABLE " + Quoted(table) + " RENAME TO " + Quoted(table + "_old"));
          what.push_back("rename " + table);
          break;
        case 5:
          sql.push_back("ALTER TABLE " + Quoted(table) + " DROP COLUMN " + Quoted(column));
          what.push_back("drop " + table + "." + column);
          break;
        case 6:
          sql.push_back("DELETE FROM " + Quoted(table));
          what.push_back("empty " + table);
          break;
        case 7:
          // Takes effect only where no unique key forbids the copies; otherwise the statement
          // fails and the rows stay as they were.
          sql.push_back("INSERT INTO " + Quoted(table) + " SELECT * FROM " + Quoted(table));
          what.push_back("double the rows of " + table);
          break;
        default:
          sql.push_back("PRAGMA user_version = " + std::to_string(rng.Between(-5, 1000000)));
          what.push_back("user_version");
          break;
      }
    }
    Exec(path, sql);
    bytes = ReadWholeFile(path);
    std::string how;
    for (const auto& w : what) how += (how.empty() ? "" : ", ") + w;
    return "SQL: " + how;
  }

  void Place(const Case& c, const std::string& dir) const {
    // Cleared first, because a copy moved aside in an earlier case would make MovedAside answer
    // true for this one.
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string path = dir + "/" + file_;
    if (c.shape == Case::Shape::Folder) {
      // The inner folder keeps this one from being empty, so a plain remove of the path fails.
      fs::create_directories(path + "/inside");
    } else {
      WriteWholeFile(path, c.bytes);
    }
  }

  // Files in the folder besides the store and its side files: a copy moved aside.
  bool MovedAside(const std::string& dir) const {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
      const std::string n = e.path().filename().string();
      // With prefs.db as the store, a name like prefs.db.old counts as moved aside and
      // prefs.db-wal does not.
      if (n.rfind(file_, 0) == 0 && n != file_ && n != file_ + "-wal" && n != file_ + "-shm" && n != file_ + "-journal")
        return true;
    }
    return false;
  }

  Outcome Run(std::uint64_t seed, std::uint64_t index) override {
    const Case c = Make(seed, index);
    const std::string dir = work_ + "/data";
    if (file_ == "prefs.db") {
      Place(c, dir);
      Outcome o = OpenInProcess(dir, c.how);
      if (o.verdict != Verdict::Accepted && o.verdict != Verdict::Refused) return o;
      // With 10 the program starts for cases 0, 10, 20 and so on; with 0 it does not start for the
      // preference store.
      if (runEvery_ == 0 || index % static_cast<std::uint64_t>(runEvery_) != 0) return o;
    }
    // Placed afresh, since opening in-process has written to the store and may have moved it
    // aside.
    Place(c, dir);
    return StartProgram(dir, c.how);
  }

  Outcome OpenInProcess(const std::string& dir, const std::string& how) {
    LogCapture log;
    std::string error;
    const bool open = PlayerPrefs::Open(dir, &error);
    // Reads and writes on whatever opened.
    PlayerPrefs::Entries();
    // These calls are made even when Open failed, so the store must bear them while it is not
    // open.
    PlayerPrefs::GetInt("Coins");
    PlayerPrefs::GetString("SavedMonster");
    PlayerPrefs::SetInt("Coins", 7);
    PlayerPrefs::SetString("Language", "de");
    PlayerPrefs::Close();
    bool lines = false, unnamed = false, namesFile = false;
    for (const LogLine& line : log.Lines()) {
      if (line.level == LogLevel::Info) continue;
      lines = true;
      namesFile = namesFile || line.text.find(file_) != std::string::npos;
      // One line naming the file is enough, but a single line above Info without this prefix makes
      // the case unclear.
      unnamed = unnamed || line.text.rfind("PlayerPrefs: ", 0) != 0;
    }
    if (!open) {
      if (!error.empty() && namesFile && !unnamed) return {Verdict::Refused, how};
      return {Verdict::Unclear, how + ": not opened" + (error.empty() ? " with no reason" : ": " + Shown(error))};
    }
    if (MovedAside(dir) && !namesFile) return {Verdict::Unclear, how + ": moved aside without a line naming " + file_};
    if (unnamed) return {Verdict::Unclear, how + ": a line that does not say it is the preference store"};
    // A store that opened but logged such lines counts as refused: it recovered and said so.
    return {lines ? Verdict::Refused : Verdict::Accepted, how};
  }

  Outcome StartProgram(const std::string& dir, const std::string& how) {
    // The program gets 110 of the case's 120 seconds, so a slow one comes back here as timedOut,
    // with a note, before the case itself runs out of time.
    const ProgramResult r =
        RunProgram({program_, "--no-render", "--frames", "2", "--data-dir", dir}, work_, TimeBound() - 10.0);
    if (r.SanitizerReport() || r.signal) return {Verdict::Crash, how + ": " + r.Headline()};
    if (r.timedOut) return {Verdict::Hang, how + ": the program did not finish"};
    auto said = [&](const std::string& piece) { return r.err.find(piece) != std::string::npos; };
    if (r.exitCode == 0) {
      if (MovedAside(dir) && !said(file_)) return {Verdict::Unclear, how + ": started, moved aside without a line naming " + file_};
      return {said("error: ") || said(file_) ? Verdict::Refused : Verdict::Accepted, how};
    }
    // Status 1 alone is not enough: the error output must carry the program's prefix and also name
    // the store, the data folder or the database.
    if (r.exitCode == 1 && said("inkbrawl: ") && (said(file_) || said("data folder") || said("database")))
      return {Verdict::Refused, how};
    return {Verdict::Unclear, how + ": exit status " + std::to_string(r.exitCode) + ", said: " + Shown(r.err, 300)};
  }

  std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) override {
    // Make needs the sample and a scratch folder, so they are set up here, away from the case
    // folder. This also points work_ at the new folder for later calls.
    Prepare(dir + "/" + name_ + "-work");
    const Case c = Make(seed, index);
    const std::string folder = dir + "/" + name_ + "-case";
    Place(c, folder);
    return folder + "/" + file_ + " (" + c.how + "): inkbrawl --no-render --frames 2 --data-dir " + folder;
  }

 private:
  std::string name_, file_, program_;
  int runEvery_;
  std::string work_, sample_;
};

}  // namespace

// The file name is also the switch: Prepare and Run compare it with prefs.db to choose how the
// sample is made and whether the store is opened in-process.
std::unique_ptr<FuzzInput> MakePrefsInput(const std::string& program) {
  return std::make_unique<DataFolderInput>("prefs", "prefs.db", program, 10);
}
std::unique_ptr<FuzzInput> MakeCacheInput(const std::string& program) {
  return std::make_unique<DataFolderInput>("cache", "cache.tmp", program, 1);
}

}  // namespace ib::fuzz
