// The reward buttons of the win screen on the shipped game, through the input layer: the
// multiplier button's captions and looks for the level's multiplier, its grey look while no
// video can be shown, the answers of the ad service (given here as the ad service gives them,
// through RewardCallback), and the plain no-thanks reward. Each pays once.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "flow/LevelView.h"
#include "meta/NoThanksController.h"
#include "meta/RewardMultiplierController.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Plugins.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class RewardScenario : public GameScenario {
 protected:
  void TapNow(const std::string& widget) {
    EXPECT_TRUE(engine->GetSystem<InputSystem>()->TapWidget(widget)) << widget;
    RunFrames(25);
  }
  // Wins level 2 with this multiplier and reward and waits for the win screen.
  // No video is ready from now on (the desktop ad service offers them by default).
  void WithoutVideos() { adsMode = "none"; }
  void WinWith(int multiplier, int reward) {
    ASSERT_TRUE(StartGame(2, DrawMode::FREE));
    game()->currentLevel->levelRewardMultiplier = multiplier;
    game()->currentLevel->levelReward = reward;
    // Item progress would take the coin rewards' place on every fourth win.
    game()->currentLevel->isKeepLoseLevel = false;
    DrawAndSendHero();
    game()->EndGame(true);
    ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 3.0f));
    RunFrames(30);
  }
  RewardMultiplierController* Multiplier() const { return engine->FindObjectOfType<RewardMultiplierController>(); }
  NoThanksController* NoThanks() const { return engine->FindObjectOfType<NoThanksController>(); }
  int Claims() const {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.text.rfind("UIManager claims ", 0) == 0 ? 1 : 0;
    return n;
  }
  bool Pressable(Component* c) const { return c->node()->GetComponent<Button>()->IsInteractable(); }
  // Lets the next level come, and says whether it did.
  bool NextLevelComes() {
    return RunUntil([&] { return game() && game()->currentFakeLevelIndex == 3; }, 5.0f);
  }
};

TEST_F(RewardScenario, TheCaptionsShowTheLevelsMultiplierAndRewardAndEachButtonPaysItsOwn) {
  struct Case {
    int multiplier, reward;
    bool video;  // the multiplier's video is seen, else the plain reward taken
    const char* multiplierCaption;
    const char* rewardCaption;
    const char* plainCaption;
    int paid;
  };
  const Case cases[] = {
      {3, 20, true, "x3", "+60", "+20", 60},
      {3, 20, false, "x3", "+60", "+20", 20},
      {5, 7, true, "x5", "+35", "+7", 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rewardCaption) + (c.video ? " by video" : " plain"));
    NewRun();
    const int claimsBefore = Claims();
    WinWith(c.multiplier, c.reward);
    RewardMultiplierController* m = Multiplier();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->multiplierText->text, c.multiplierCaption);
    EXPECT_EQ(m->rewardText->text, c.rewardCaption);
    EXPECT_EQ(NoThanks()->moneyText->text, c.plainCaption);
    if (c.video) {
      m->RewardCallback(true);  // the ad service: the video was seen to the end
    } else {
      RunSeconds(3.0f);
      TapNow("NoThanksButton");
    }
    EXPECT_EQ(Claims(), claimsBefore + 1);
    EXPECT_TRUE(log.Has("UIManager claims " + std::to_string(c.paid) + " coins"));
    EXPECT_FALSE(Pressable(m)) << "every reward button goes off";
    EXPECT_FALSE(Pressable(NoThanks()));
    ASSERT_TRUE(NextLevelComes());
    EXPECT_EQ(Claims(), claimsBefore + 1) << "once";
  }
}

TEST_F(RewardScenario, WithoutAVideoTheButtonIsGreySaysSoWhenPressedAndStaysUsable) {
  WithoutVideos();
  WinWith(3, 20);
  RewardMultiplierController* m = Multiplier();
  EXPECT_FALSE(m->offersVideo);
  EXPECT_TRUE(m->loaderIcon->activeSelf()) << "the spinner waits for a video";
  EXPECT_EQ(m->multiplierImage->color, m->mainGrayColor);
  EXPECT_EQ(m->videoIcon->color, m->mainDetailsGrayColor);

  TapNow("RewardMultiplierButton");
  EXPECT_TRUE(m->noVideoNotice->activeInHierarchy()) << "the button says there is no video";
  EXPECT_FALSE(m->showingRewardedVideo) << "no request is left outstanding";
  EXPECT_TRUE(Pressable(m));
  EXPECT_EQ(Screen(), "win");
  EXPECT_EQ(Claims(), 0);
  RunSeconds(m->noVideoTime + 0.1f);
  EXPECT_FALSE(m->noVideoNotice->activeInHierarchy());
  TapNow("RewardMultiplierButton");
  EXPECT_TRUE(m->noVideoNotice->activeInHierarchy()) << "and says so again";
}

TEST_F(RewardScenario, TheLookOfTheMultiplierComesBackOnceAVideoIsReady) {
  struct Case {
    int multiplier;
    const char* look;
  };
  for (const Case c : {Case{3, "default"}, Case{4, "medium"}, Case{5, "large"}, Case{6, "large"}}) {
    SCOPED_TRACE(c.look);
    NewRun();
    WithoutVideos();
    WinWith(c.multiplier, 20);
    RewardMultiplierController* m = Multiplier();
    ASSERT_FALSE(m->offersVideo);
    // A video becomes available (here: the publisher's services are switched off, which grants
    // the reward without one).
    CustomSettings::GameSettings::Get().disableVorlundSDK = true;
    RunFrames(3);
    EXPECT_TRUE(m->offersVideo);
    EXPECT_FALSE(m->loaderIcon->activeSelf());
    const std::string look = c.look;
    if (look == "default") {
      EXPECT_EQ(m->multiplierImage->color, glm::vec4(1.0f, 0.6f, 0.15f, 1.0f)) << "the badge's own colour";
      EXPECT_TRUE(m->coins->activeSelf());
    } else if (look == "medium") {
      EXPECT_EQ(m->multiplierImage->color, m->middleMultiplierColor);
      EXPECT_EQ(m->videoIcon->color, m->middleMultiplierColor);
    } else {
      EXPECT_EQ(m->multiplierImage->sprite, m->multiplySprite);
      EXPECT_EQ(m->multiplierImage->color, glm::vec4(1.0f));
      EXPECT_FALSE(m->coins->activeSelf());
      EXPECT_TRUE(m->coinsMountain->activeSelf());
      EXPECT_EQ(m->rewardText->color, m->colorDetails);
    }
    // With the publisher's services off, a press pays at once.
    TapNow("RewardMultiplierButton");
    EXPECT_EQ(CountLog("UIManager claims " + std::to_string(c.multiplier * 20) + " coins"), 1);
    EXPECT_TRUE(NextLevelComes());
    CustomSettings::GameSettings::Get().disableVorlundSDK = false;
  }
}

TEST_F(RewardScenario, AVideoClosedEarlyPaysNothingAndLeavesTheScreenUsable) {
  WinWith(3, 20);
  RewardMultiplierController* m = Multiplier();
  m->showingRewardedVideo = true;  // as a press leaves it while its video plays
  m->RewardCallback(false);
  RunFrames(10);
  EXPECT_FALSE(m->showingRewardedVideo);
  EXPECT_EQ(Claims(), 0);
  EXPECT_EQ(Screen(), "win");
  EXPECT_TRUE(Pressable(m));
  RunSeconds(3.0f);
  TapNow("NoThanksButton");
  EXPECT_EQ(CountLog("UIManager claims 20 coins"), 1) << "the plain reward can still be taken";
}

TEST_F(RewardScenario, PressesWhileTheVideoRunsDoNothingAndItsLateAnswerPaysNothingMore) {
  WinWith(3, 20);
  RunSeconds(3.0f);
  RewardMultiplierController* m = Multiplier();
  m->showingRewardedVideo = true;  // a press asked for a video that is still playing
  TapNow("RewardMultiplierButton");
  TapNow("RewardMultiplierButton");
  EXPECT_FALSE(m->noVideoNotice->activeInHierarchy()) << "ignored, not even answered";
  EXPECT_EQ(Claims(), 0);
  // The plain reward taken meanwhile, then the video's answer comes.
  TapNow("NoThanksButton");
  m->RewardCallback(true);
  ASSERT_TRUE(NextLevelComes());
  EXPECT_EQ(Claims(), 1);
  EXPECT_EQ(CountLog("UIManager claims 20 coins"), 1);
}

}  // namespace
}  // namespace ib::test
