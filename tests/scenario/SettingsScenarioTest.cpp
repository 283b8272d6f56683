// The settings panel of the pause menu on the shipped game, through the touch screen: a new
// language shows at once on every text, the shown ones and those of screens still to come,
// and the volumes and mutes are kept in the user settings.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "persistence/DbManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class SettingsScenario : public GameScenario {
 protected:
  void TapNow(const std::string& widget) {
    EXPECT_TRUE(engine->GetSystem<InputSystem>()->TapWidget(widget)) << widget;
    RunFrames(10);  // game time stands still while paused
  }
  // The text of a label at or under a named node of the scene (under another named node).
  std::string TextOf(const std::string& node, const std::string& under = "") const {
    for (Text* t : engine->FindObjectsOfType<Text>(true)) {
      bool named = false, inside = under.empty();
      for (Node* at = t->node(); at; at = at->Parent()) {
        named = named || at->name() == node;
        inside = inside || (named && at->name() == under);
      }
      if (named && inside) return t->text;
    }
    return "?";
  }
  UserSettings* user() const { return DbManager::get()->userSettings(); }
};

TEST_F(SettingsScenario, TheLanguageChosenInThePauseMenusSettingsShowsAtOnceEverywhere) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  ASSERT_EQ(user()->language(), "English");
  DrawAndSendHero();
  TapNow("PauseButton");
  ASSERT_TRUE(WidgetActive("SettingsButton"));
  EXPECT_EQ(TextOf("Title", "PausePanel"), "PAUSED");
  TapNow("SettingsButton");
  ASSERT_TRUE(WidgetActive("LanguageNext"));
  EXPECT_EQ(TextOf("Language"), "English");

  TapNow("LanguageNext");  // English -> Español
  EXPECT_EQ(user()->language(), "Spanish");
  EXPECT_EQ(TextOf("Language"), "Español");
  EXPECT_EQ(TextOf("LevelText"), "NIVEL 2") << "the banner keeps its number";
  EXPECT_EQ(TextOf("HudRestartButton"), "REINICIAR ↻");
  EXPECT_EQ(TextOf("LoseHeader", "LoseResults"), "NIVEL FALLIDO") << "a screen not shown yet follows too";

  TapNow("LanguagePrevious");
  TapNow("LanguagePrevious");  // English -> the last one, traditional Chinese
  EXPECT_EQ(user()->language(), "zhh");
  EXPECT_EQ(TextOf("LevelText"), "第 2 關");

  TapNow("BackButton");
  EXPECT_FALSE(WidgetActive("LanguageNext"));
  EXPECT_TRUE(WidgetActive("HudRestartButton")) << "back in the pause menu";
}

TEST_F(SettingsScenario, TheVolumesStepWithinZeroAndOneAndTheMutesToggle) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  TapNow("PauseButton");
  TapNow("SettingsButton");
  ASSERT_FLOAT_EQ(user()->musicVolume(), 1.0f);
  TapNow("MusicUp");
  EXPECT_FLOAT_EQ(user()->musicVolume(), 1.0f);
  for (int i = 0; i < 3; ++i) TapNow("MusicDown");
  EXPECT_NEAR(user()->musicVolume(), 0.7f, 1e-5f);
  EXPECT_EQ(TextOf("MusicVolume"), "70%");
  for (int i = 0; i < 12; ++i) TapNow("FxDown");
  EXPECT_FLOAT_EQ(user()->fxVolume(), 0.0f);
  EXPECT_EQ(TextOf("FxVolume"), "0%");

  EXPECT_FALSE(user()->musicMuted());
  TapNow("MusicMute");
  EXPECT_TRUE(user()->musicMuted());
  EXPECT_EQ(TextOf("MusicMute"), "OFF");
  TapNow("FxMute");
  TapNow("FxMute");
  EXPECT_FALSE(user()->fxMuted());
  EXPECT_EQ(TextOf("FxMute"), "ON");
}

}  // namespace
}  // namespace ib
