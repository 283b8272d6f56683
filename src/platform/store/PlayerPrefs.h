#pragma once
// The preference store: a persistent map from text keys to integers or texts, kept in an
// SQLite file (prefs.db in the data folder) and written through at every write, so a kill at
// any moment loses at most the write in flight. Reads come from a cache.

#include <string>
#include <vector>

namespace ib {

class PlayerPrefs {
 public:
  // Opens (or creates) the store in this folder. A corrupt file is moved aside and a fresh
  // store starts. False only when the folder cannot hold a store at all.
  static bool Open(const std::string& folder);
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
};

}  // namespace ib
