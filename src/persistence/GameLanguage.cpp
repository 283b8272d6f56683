/*
 * A locale or a requested name is turned into one of the stored language names, which is then
 * written to the user settings. ChooseAtStart does this once the database can be read, using the
 * request that the plugin took from the options; Change does it during play and then redraws the
 * texts. Names are compared through their short codes, where "xx" marks a language the game
 * doesn't know.
 */
#include "persistence/GameLanguage.h"

#include <algorithm>
#include <cctype>

#include "persistence/AutoLocalizedText.h"
#include "persistence/DbManager.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"

namespace ib {

// Each name LanguageOfLocale can return stands here in the same spelling, "chineese" included;
// change both together.
const std::array<LanguageChoice, 11> GameLanguage::kChoices = {{
    {"English", "English"},
    {"Spanish", "Español"},
    {"fr", "Français"},
    {"de", "Deutsch"},
    {"it", "Italiano"},
    {"pt", "Português"},
    {"cat", "Català"},
    {"ru", "Русский"},
    {"ja", "日本語"},
    {"chineese", "简体中文"},
    {"zhh", "繁體中文"},
}};

std::string GameLanguage::requested;

// This has to run before ChooseAtStart, which reads the request.
IB_PLUGIN(Language, 85) { GameLanguage::requested = options.language; }

std::string GameLanguage::LanguageOfLocale(const std::string& locale) {
  // "ll_CC.codeset@modifier": the language, then the country or the script.
  std::string l;
  // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
  // beyond ASCII can be.
  for (char c : locale) l.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  const std::string lang = l.substr(0, l.find_first_of("_-.@"));
  const std::size_t sep = l.find_first_of("_-");
  // "zh_Hant_TW.UTF-8" gives the region "hant_tw", which is why the prefix is tested below and not
  // just the whole word. Without a codeset the length is far too large, and substr cuts it at the
  // end of the text.
  const std::string region = sep == std::string::npos ? "" : l.substr(sep + 1, l.find_first_of(".@", sep) - sep - 1);
  if (lang == "zh") {
    // Taiwan, Hong Kong and Macau write the traditional characters.
    const bool traditional = region == "tw" || region == "hk" || region == "mo" || region == "hant" ||
                             region.rfind("hant", 0) == 0;
    return traditional ? "zhh" : "chineese";
  }
  struct Entry {
    const char* lang;
    const char* stored;
  };
  static const Entry table[] = {{"en", "English"}, {"es", "Spanish"}, {"fr", "fr"}, {"de", "de"},
                                {"ja", "ja"},      {"pt", "pt"},      {"ru", "ru"}, {"it", "it"},
                                {"ca", "cat"}};
  for (const auto& e : table) {
    if (lang == e.lang) return e.stored;
  }
  return "";
}

std::string GameLanguage::SystemLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v && *v) return v;
  }
  return "";
}

// A request applies at every start that carries it, not just the first, and the system's locale is
// then ignored.
void GameLanguage::ChooseAtStart(DbManager& db, bool firstStart, const std::string& systemLocale) {
  UserSettings* user = db.userSettings();
  if (!user) return;
  if (!requested.empty()) {
    std::string name = requested;
    // A locale name ("ja_JP.UTF-8") is taken as its language.
    if (UserSettings::ShortLanguageOf(name) == "xx" && !LanguageOfLocale(name).empty()) name = LanguageOfLocale(name);
    if (UserSettings::ShortLanguageOf(name) == "xx") {
      Log::Warning("--language " + requested + " is no language of the game: the texts stay as they are");
    }
    user->SetLanguage(name);
    Log::Info("Language " + name + " (--language)");
    return;
  }
  if (!firstStart) return;
  const std::string fromSystem = LanguageOfLocale(systemLocale);
  if (fromSystem.empty()) return;  // the shipped language stays
  user->SetLanguage(fromSystem);
  Log::Info("Language " + fromSystem + " (system locale " + systemLocale + ")");
}

// The language is stored before the refresh because Localize takes the code from the user
// settings. Without a user row nothing is refreshed.
void GameLanguage::Change(Engine& engine, const std::string& stored) {
  DbManager* db = DbManager::get();
  UserSettings* user = db ? db->userSettings() : nullptr;
  if (!user) return;
  user->SetLanguage(stored);
  AutoLocalizedText::RefreshAll(engine);
}

// Comparing codes instead of texts lets different spellings of one language find the same entry.
int GameLanguage::IndexOf(const std::string& stored) {
  const std::string code = UserSettings::ShortLanguageOf(stored);
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    if (UserSettings::ShortLanguageOf(kChoices[i].stored) == code) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace ib
