#pragma once
// The preference store: a persistent map from text keys to integers or texts, kept in an
// SQLite file (prefs.db in the data folder) and written through at every write, so a kill at
// any moment loses at most the write in flight. Reads come from a cache.

#include <string>

namespace ib {

class PlayerPrefs {
 public:
  // Opens (or creates) the store in this folder. A corrupt file is moved aside and a fresh
  // store starts. False only when the folder cannot hold a store at all.
  static bool Open(const std::string& folder);
  // Closes the store (tests; the program at exit).
  static void Close();
  static bool IsOpen();

  // The stored integer, or the default when the key is absent.
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  // The stored text, or the default when the key is absent.
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Removes every key.
  static void DeleteAll();
};

}  // namespace ib
