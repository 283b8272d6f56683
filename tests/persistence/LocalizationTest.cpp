/*
 * Checks how the player's stored language picks the text for a key, and how user settings are
 * kept. A language name is turned into a short code, and Localize uses that code to choose a
 * column of the key's row. The setters write through to the working copy, so the tests compare the
 * component's answer with a separate read of the file.
 */
#include <gtest/gtest.h>

#include "DbFixture.h"

namespace ib {
namespace {

class LocalizationTest : public test::DbFixture {};

TEST_F(LocalizationTest, TheStoredLanguageNameChoosesTheColumn) {
  // Case is ignored, but only certain names are known: "chineese" gives zhs while "Chinese" gives
  // xx, and French is reached by its code "fr", not by its name. Whatever is not recognized
  // becomes xx, which has no column and so gives an empty text.
  struct Case {
    const char* language;
    const char* code;
    const char* text;  // TAP_TO_START in that language; empty when it has no column
  } cases[] = {
      {"English", "en", "TAP TO START"}, {"ENGLISH", "en", "TAP TO START"}, {"en", "en", "TAP TO START"},
      {"Spanish", "es", "TOCA PARA EMPEZAR"}, {"chineese", "zhs", "点击开始"}, {"ZHS", "zhs", "点击开始"},
      {"zhh", "zhh", "點擊開始"}, {"fr", "fr", "TOUCHE POUR COMMENCER"}, {"de", "de", "TIPPEN ZUM STARTEN"},
      {"it", "it", "TOCCA PER INIZIARE"}, {"ja", "ja", "タップしてスタート"}, {"pt", "pt", "TOQUE PARA COMEÇAR"},
      {"ru", "ru", "НАЖМИ, ЧТОБЫ НАЧАТЬ"}, {"cat", "cat", "TOCA PER COMENÇAR"},
      {"Chinese", "xx", ""}, {"French", "xx", ""}, {"xx", "xx", ""}, {"", "xx", ""},
  };
  DbManager* db = Start();
  UserSettings* user = db->userSettings();
  ASSERT_TRUE(user);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    EXPECT_EQ(UserSettings::ShortLanguageOf(c.language), c.code);
    user->SetLanguage(c.language);
    EXPECT_EQ(user->shortLanguage(), c.code);
    Log::ResetCounts();
    EXPECT_EQ(db->Localize("TAP_TO_START"), c.text);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0);  // an unknown language is no error
  }
  EXPECT_EQ(Read("SELECT language FROM UserSettings"), "");  // each change was stored
}

TEST_F(LocalizationTest, AMissingKeyLogsTheErrorAndGivesNoText) {
  DbManager* db = Start();
  // Unlike an unknown language, an unknown key is logged, though both give an empty text.
  EXPECT_EQ(db->Localize("NO_SUCH_KEY"), "");
  EXPECT_TRUE(log.Has("There is no LocalizedText with the key NO_SUCH_KEY"));
  EXPECT_FALSE(db->GetTextByKey("NO_SUCH_KEY"));
  auto row = db->GetTextByKey("LEVEL");
  ASSERT_TRUE(row);
  // The row holds the raw text, with its {0} placeholder still unfilled.
  EXPECT_EQ(row->en, "LEVEL {0}");
}

TEST_F(LocalizationTest, UserSettingsAreStoredAtEverySetAndVolumesStayBetweenZeroAndOne) {
  DbManager* db = Start();
  UserSettings* user = db->userSettings();
  ASSERT_TRUE(user);
  // Values outside the range are moved to the nearer end and not refused: 1.7 is kept as 1 and
  // -0.2 as 0.
  struct Case {
    float set;
    float kept;
  } volumes[] = {{0.4f, 0.4f}, {1.7f, 1.0f}, {-0.2f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
  for (const auto& v : volumes) {
    user->SetMusicVolume(v.set);
    user->SetFxVolume(v.set);
    EXPECT_FLOAT_EQ(user->musicVolume(), v.kept);
    // SQLite keeps reals as doubles, so the value is narrowed to float before the comparison.
    EXPECT_FLOAT_EQ(static_cast<float>(ReadNumber("SELECT musicVolume FROM UserSettings")), v.kept);
    EXPECT_FLOAT_EQ(static_cast<float>(ReadNumber("SELECT fxVolume FROM UserSettings")), v.kept);
  }
  user->SetAllowVibration(false);
  user->SetLastLogin("2024-06-11 10:00:00");
  user->SetQualityLevel(0);
  EXPECT_EQ(Read("SELECT allowVibration FROM UserSettings"), "0");
  EXPECT_EQ(Read("SELECT lastLogin FROM UserSettings"), "2024-06-11 10:00:00");
  EXPECT_EQ(Read("SELECT qualityLevel FROM UserSettings"), "0");
  // All those sets changed one row; none added another.
  EXPECT_EQ(Read("SELECT count(*) FROM UserSettings"), "1");
}

}  // namespace
}  // namespace ib
