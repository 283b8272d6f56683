#pragma once
// The player's language: the languages the game speaks, the one a first start takes from the
// system's locale, the one --language asks for, and a change that every text follows at once.

#include <array>
#include <string>

namespace ib {

class DbManager;
class Engine;

struct LanguageChoice {
  const char* stored;  // the name kept in the user settings
  const char* shown;   // the language's own name, as the settings panel shows it
};

struct GameLanguage {
  // The eleven languages, in the order the settings panel cycles through them.
  static const std::array<LanguageChoice, 11> kChoices;
  // The language --language asked for; empty when none.
  static std::string requested;

  // The stored name of the locale's language ("ja_JP.UTF-8" gives "ja", "zh_TW" gives "zhh",
  // "ca_ES" gives "cat"); empty for a locale the game does not speak ("C", "POSIX", "nl_NL").
  static std::string LanguageOfLocale(const std::string& locale);
  // The locale the system's messages use: LC_ALL, else LC_MESSAGES, else LANG (empty ones
  // pass the word on).
  static std::string SystemLocale(const char* lcAll, const char* lcMessages, const char* lang);
  // At start-up: --language wins and is stored; otherwise the first start takes the system's
  // language when the game speaks it. Later starts keep the stored choice.
  static void ChooseAtStart(DbManager& db, bool firstStart, const std::string& systemLocale);
  // Stores the player's new language and shows every text of the scene in it.
  static void Change(Engine& engine, const std::string& stored);
  // The index in kChoices of the stored language; -1 when it is none of them.
  static int IndexOf(const std::string& stored);
};

}  // namespace ib
