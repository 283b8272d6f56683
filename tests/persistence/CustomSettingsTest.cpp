/*
 * Tests the loading of the game settings from a JSON file. LoadFrom fills a settings object and
 * returns whether the file could be used as a whole; a single bad value is logged and keeps its
 * default while the others still apply. The first test feeds it small files written to a temporary
 * folder, the second the shipped settings file, both directly and through the shared object that
 * Get() returns.
 */
#include "persistence/CustomSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestEngine.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

TEST(CustomSettingsTest, TheFileSetsTheSwitchesAndABadFileKeepsTheDefaults) {
  Log::SetQuiet(true);
  test::TempDir dir;
  // A value of the wrong type still counts as loaded; only a file that cannot be opened or is not
  // a JSON object gives false. A null error means the row must log no error at all. Rows that
  // leave out the address expect it empty.
  struct Case {
    const char* name;
    const char* content;  // null: no file
    bool loaded;
    bool analytics;
    bool noSdk;
    const char* error;
    const char* address = "";
  } cases[] = {
      {"both set", R"({"sendAnalyticsEvents": true, "disableVorlundSDK": true})", true, true, true, nullptr},
      {"one set", R"({"comment": "x", "disableVorlundSDK": true})", true, false, true, nullptr},
      {"wrong type", R"({"sendAnalyticsEvents": "yes", "disableVorlundSDK": true})", true, false, true,
       "sendAnalyticsEvents must be true or false; keeping false"},
      {"an address", R"({"remoteConfigUrl": "https://config.example/inkbrawl.json"})", true, false, false, nullptr,
       "https://config.example/inkbrawl.json"},
      {"a file address", R"({"remoteConfigUrl": "file:///etc/passwd"})", true, false, false,
       "remoteConfigUrl must be an http:// or https:// address or empty; keeping ''"},
      {"an address that is not a text", R"({"remoteConfigUrl": 8080})", true, false, false,
       "remoteConfigUrl must be an http:// or https:// address or empty"},
      {"not json", R"({"sendAnalyticsEvents": tru)", false, false, false, "not valid JSON"},
      {"not an object", "[true, false]", false, false, false, "is not a JSON object"},
      {"no file", nullptr, false, false, false, "cannot open the file"},
      {"a folder", nullptr, false, false, false, "is a folder, not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row has its own file name, so the "no file" row finds nothing left by another.
    const std::string file = dir.File(std::string(c.name) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the content is on disk
    // before it is loaded.
    if (c.content) std::ofstream(file) << c.content;
    if (std::string(c.name) == "a folder") std::filesystem::create_directory(file);
    // A new capture for each row, so a message from an earlier row cannot satisfy this one. The
    // error counts are shared by the whole program and are reset for the same reason.
    LogCapture log;
    Log::ResetCounts();
    // A new object each time, so values that are not loaded show their defaults.
    CustomSettings::GameSettings s;
    EXPECT_EQ(CustomSettings::GameSettings::LoadFrom(file, s), c.loaded);
    EXPECT_EQ(s.sendAnalyticsEvents, c.analytics);
    EXPECT_EQ(s.disableVorlundSDK, c.noSdk);
    EXPECT_EQ(s.remoteConfigUrl, c.address);
    if (c.error) {
      EXPECT_TRUE(log.Has(c.error, true));
    } else {
      EXPECT_EQ(Log::Count(LogLevel::Error), 0);
    }
  }
}

TEST(CustomSettingsTest, TheShippedSettingsSendNoAnalyticsAndKeepThePublisherSdk) {
  LogCapture log;
  CustomSettings::GameSettings s;
  // Both switches start as true, the opposite of what is expected, so the false values below must
  // come from loading.
  s.sendAnalyticsEvents = s.disableVorlundSDK = true;
  ASSERT_TRUE(CustomSettings::GameSettings::LoadFrom(Application::contentPath + "/settings.json", s));
  EXPECT_FALSE(s.sendAnalyticsEvents);
  EXPECT_FALSE(s.disableVorlundSDK);
  EXPECT_EQ(s.remoteConfigUrl, "");
  // Get() takes no path and returns a reference. Comparing addresses below shows that a second
  // call gives the same object, not an equal copy.
  const CustomSettings::GameSettings& loaded = CustomSettings::GameSettings::Get();
  EXPECT_FALSE(loaded.sendAnalyticsEvents);
  EXPECT_FALSE(loaded.disableVorlundSDK);
  EXPECT_EQ(&loaded, &CustomSettings::GameSettings::Get());  // loaded once and kept
}

}  // namespace
}  // namespace ib
