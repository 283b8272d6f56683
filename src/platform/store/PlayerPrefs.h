#pragma once
// The preference store: a persistent map from text keys to integers or texts, kept in an
// SQLite file (prefs.db in the data folder) and written through at every write, so a kill at
// any moment loses at most the write in flight. Keys that change together are written in one
// batch, which a kill keeps whole or not at all. Reads come from a cache.

#include <functional>
#include <string>
#include <vector>

namespace ib {

class PlayerPrefs {
 public:
  // Opens (or creates) the store in this folder. A damaged file is moved aside and a fresh
  // store starts. False, with the reason in error and every file left as it was, when another
  // program holds the store locked or the file cannot be read or written (a full disk, a
  // permission, a read error).
  static bool Open(const std::string& folder, std::string* error = nullptr);
  // Closes the store (tests; the program at exit).
  static void Close();
  static bool IsOpen();

  // The stored integer, or the default when the key is absent (or holds a text).
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  // The stored text, or the default when the key is absent (or holds an integer).
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Removes every key.
  static void DeleteAll();

  // One stored key and its value.
  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string text;
  };
  // Every stored key, in key order (for the run snapshot and the developer tools).
  static std::vector<Entry> Entries();

  // While a batch lives, writes collect in one transaction that is committed when the
  // outermost batch ends: a kill keeps all of them or none.
  //   { PlayerPrefs::Batch together; SetInt("Current Level", 1); SetInt("Real Level", 11); }
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Runs the callback once everything written so far is stored: at once outside a batch, when
  // the outermost batch commits inside one, never when the batch is rolled back. For what must
  // not be told before it is true (the analytics event of a coin change).
  static void AfterCommit(std::function<void()> callback);

  // Transactions committed since the store was opened (a lone write is one, a batch is one).
  static long long CommitCount();
};

}  // namespace ib
