// Item progress on the shipped game, through the input layer: the bar filling a quarter per
// won level towards the first weapon of the progression list, the full bar offering the weapon
// in place of the coin rewards, the weapon taken by video or declined and lost, each choice
// stored in one write, a kill while the offer shows keeping the bar, and the end of the list.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "meta/ItemProgressRules.h"
#include "meta/KeepOrLooseController.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class ItemProgressScenario : public GameScenario {
 protected:
  nlohmann::json DumpedProgress() {
    nlohmann::json out;
    WriteDump(*engine, out);
    return out["itemProgress"];
  }
  KeepOrLooseController* Progress() const { return engine->FindObjectOfType<KeepOrLooseController>(true); }
  // Wins shown level 2 and waits until the bar has had its say.
  void Win() {
    ASSERT_TRUE(StartGame(2, DrawMode::FREE));
    DrawAndSendHero();
    game()->EndGame(true);
    ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 3.0f));
    ASSERT_TRUE(RunUntil([&] { return Progress()->increaseAnimationCompleted; }, 5.0f));
  }
  void WinOffered() {
    Win();
    ASSERT_TRUE(RunUntil([&] { return Progress()->offering(); }, 3.0f));
    // The panel and its video button grow in.
    const KeepOrLooseController* p = Progress();
    ASSERT_TRUE(RunUntil([&] { return p->getItButton->LocalScale().x >= 0.99f; }, 2.0f));
  }
  bool NextLevelComes() {
    return RunUntil([&] { return game() && game()->currentFakeLevelIndex == 3; }, 8.0f);
  }
  static int Stored(const char* key) { return PlayerPrefs::GetInt(key, 0); }
  static int Locked(const std::string& item) { return PlayerPrefs::GetInt("IsItemLocked" + item, 1); }
};

TEST_F(ItemProgressScenario, FourWinsFillTheBarAndAVideoTakesTheWeaponInsteadOfTheCoins) {
  for (int win = 1; win <= 3; ++win) {
    SCOPED_TRACE(win);
    NewRun();
    Win();
    const std::string shown = std::to_string(25 * win) + "%";
    EXPECT_EQ(Progress()->completionText->text, shown);
    EXPECT_FLOAT_EQ(Progress()->fillImage->fillAmount, 0.25f * static_cast<float>(win));
    EXPECT_EQ(Stored(itemprogress::kCompletionKey), 25 * win);
    EXPECT_TRUE(WidgetActive("RewardMultiplierButton")) << "below 100 % the coin rewards stay";
    EXPECT_FALSE(Progress()->KeepOrLoosePanel->activeSelf());
    EXPECT_EQ(DumpedProgress(), (nlohmann::json{{"item", "WEAP_Hammer"}, {"fill", 25 * win}}));
  }
  NewRun();
  WinOffered();
  EXPECT_EQ(Progress()->completionText->text, "100%");
  EXPECT_FALSE(WidgetActive("RewardMultiplierButton")) << "the offer takes the place of the coin rewards";
  EXPECT_FALSE(WidgetActive("NoThanksButton"));
  EXPECT_TRUE(WidgetActive("GetItButton"));
  EXPECT_EQ(Locked("WEAP_Hammer"), 1);

  const long long commits = PlayerPrefs::CommitCount();
  Tap("GetItButton");
  // The video card closes by itself with the reward in a headless run.
  ASSERT_TRUE(RunUntil([&] { return Locked("WEAP_Hammer") == 0; }, 5.0f));
  EXPECT_EQ(PlayerPrefs::CommitCount() - commits, 1) << "the weapon, the next item and the empty bar in one write";
  ASSERT_TRUE(NextLevelComes());
  EXPECT_EQ(Stored(itemprogress::kCurrentItemKey), 1);
  EXPECT_EQ(Stored(itemprogress::kCompletionKey), 0);
  EXPECT_EQ(DumpedProgress(), (nlohmann::json{{"item", "WEAP_Spear"}, {"fill", 0}}));
}

TEST_F(ItemProgressScenario, ADeclinedWeaponIsLostAndTheNextOneStartsEmpty) {
  PlayerPrefs::SetInt(itemprogress::kCompletionKey, 90);
  adsMode = "none";  // the way out needs no video
  WinOffered();
  EXPECT_EQ(Progress()->completionText->text, "100%") << "90 and a quarter stops at 100";
  EXPECT_FALSE(WidgetActive("LoseItButton") && Progress()->noThanksButtonComponent->IsInteractable())
      << "the way out comes a moment after the offer";
  ASSERT_TRUE(RunUntil([&] { return Progress()->noThanksButtonComponent->IsInteractable(); }, 3.0f));
  Tap("GetItButton");
  EXPECT_EQ(Locked("WEAP_Hammer"), 1) << "no video, no weapon";

  const long long commits = PlayerPrefs::CommitCount();
  Tap("LoseItButton");
  EXPECT_EQ(PlayerPrefs::CommitCount() - commits, 1);
  EXPECT_EQ(PlayerPrefs::GetString("PassedItem_WEAP_Hammer", "Nope"), "Yes") << "the shop offers it for a video";
  EXPECT_EQ(Locked("WEAP_Hammer"), 1);
  EXPECT_EQ(Stored(itemprogress::kCurrentItemKey), 1);
  EXPECT_EQ(Stored(itemprogress::kCompletionKey), 0);
  ASSERT_TRUE(NextLevelComes());
}

TEST_F(ItemProgressScenario, AKillWhileTheOfferShowsKeepsTheBarAndTheNextWinOffersAgain) {
  PlayerPrefs::SetInt(itemprogress::kCompletionKey, 75);
  WinOffered();
  engine.reset();
  PlayerPrefs::Close();
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_EQ(Stored(itemprogress::kCompletionKey), 75);
  EXPECT_EQ(Stored(itemprogress::kCurrentItemKey), 0);
  EXPECT_EQ(Locked("WEAP_Hammer"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("PassedItem_WEAP_Hammer", "Nope"), "Nope");

  NewRun();
  WinOffered();
  EXPECT_EQ(Progress()->CurrentItem(), "WEAP_Hammer");
}

TEST_F(ItemProgressScenario, ASecondPressWhileTheVideoRunsAsksForNoSecondVideo) {
  PlayerPrefs::SetInt(itemprogress::kCompletionKey, 75);
  WinOffered();
  KeepOrLooseController* p = Progress();
  Tap("GetItButton");
  ASSERT_TRUE(p->showingRewardedVideo);
  const int requests = CountLog("(KeepOrLooseController) no rewarded video is ready");
  p->ShowRewardedVideo();  // the button's own call: the card over it takes a finger's taps
  EXPECT_TRUE(p->showingRewardedVideo);
  EXPECT_EQ(CountLog("(KeepOrLooseController) no rewarded video is ready"), requests);
  ASSERT_TRUE(NextLevelComes());
  EXPECT_EQ(Stored(itemprogress::kCurrentItemKey), 1) << "one weapon, one step";
}

TEST_F(ItemProgressScenario, AfterTheLastWeaponTheBarNeverShowsAndTheResultsGoOn) {
  PlayerPrefs::SetInt(itemprogress::kCurrentItemKey, 4);
  Win();
  EXPECT_FALSE(Progress()->progressPanel->activeSelf());
  EXPECT_TRUE(WidgetActive("RewardMultiplierButton"));
  EXPECT_TRUE(DumpedProgress().is_null());
  EXPECT_EQ(Stored(itemprogress::kCurrentItemKey), 4);
}

}  // namespace
}  // namespace ib::test
