// Level layouts at play: targets, water volumes, coins (and the bonus level's once-only coins),
// the boss banner, and the small end-of-level component.

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "combat/PlayerTarget.h"
#include "flow/LevelIndices.h"
#include "flow/LevelView.h"
#include "flow/SimpleEndGame.h"
#include "meta/QuarnCoin.h"
#include "platform/core/Event.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {
namespace {

class LevelViewTest : public FlowTest {
 protected:
  // A layout with three coins (one inside a group), two targets (one hidden) and a river.
  template <class View = LevelView>
  View* MakeLayout(const std::string& name, int multiplier = 3) {
    auto root = std::make_unique<Node>(name);
    auto* view = root->AddComponent<View>();
    view->levelRewardMultiplier = multiplier;
    for (int i = 0; i < 2; ++i) root->AddChild("Coin " + std::to_string(i))->AddComponent<QuarnCoin>();
    root->AddChild("Group")->AddChild("Coin 2")->AddComponent<QuarnCoin>();
    root->AddChild("Target")->AddComponent<PlayerTarget>();
    Node* hidden = root->AddChild("Hidden Target");
    hidden->AddComponent<PlayerTarget>();
    hidden->SetActive(false);
    Node* river = root->AddChild("River");
    river->SetTag("WaterCollider");
    river->SetLocalScale({6, 1, 2});
    AddLayout(std::move(root));
    return view;
  }
  LevelView* Level() { return GameManager::get()->currentLevel.get(); }
  int LiveCoins() {
    int n = 0;
    for (QuarnCoin* c : Level()->node()->GetComponentsInChildren<QuarnCoin>(true)) n += c->node()->IsDestroyed() ? 0 : 1;
    return n;
  }
  int ActiveCoins() { return static_cast<int>(Level()->node()->GetComponentsInChildren<QuarnCoin>(false).size()); }
};

TEST_F(LevelViewTest, StartGathersTargetsAndEveryTaggedWaterNodeOfTheScene) {
  MakeLayout("Layout_River");
  extraSceneSetup = [](Engine& e) {
    Node* lake = e.CreateNode("Lake");
    lake->SetTag("WaterCollider");
    lake->SetLocalScale({3, 2, 3});
    e.CreateNode("Dry Land")->SetTag("Untagged");
  };
  LoadGame();
  NextFrame();
  EXPECT_EQ(Level()->playerTargets.size(), 2u);
  ASSERT_EQ(Level()->waterColliders.size(), 2u);
  EXPECT_EQ(Level()->waterCollidersOriginalScale.size(), 2u);
}

TEST_F(LevelViewTest, WaterShrinksAcrossAndGrowsBackOnce) {
  MakeLayout("Layout_River");
  LoadGame();
  NextFrame();
  Node* river = Level()->node()->Find("River");
  Level()->ShrinkWaterColliders();
  RunFrames(6);  // 0.1 s: on its way
  EXPECT_LT(river->LocalScale().x, 6.0f);
  EXPECT_GT(river->LocalScale().x, 0.3f);
  RunSeconds(0.15f);
  EXPECT_FLOAT_EQ(river->LocalScale().x, 0.3f);
  EXPECT_FLOAT_EQ(river->LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(river->LocalScale().z, 2.0f);
  EXPECT_TRUE(Level()->waterCollidersShrinked);

  Level()->ShrinkWaterColliders();  // already narrow: nothing new starts
  RunFrames(2);
  EXPECT_FLOAT_EQ(river->LocalScale().x, 0.3f);

  Level()->ExpandWaterColliders();
  EXPECT_FALSE(Level()->waterCollidersShrinked);
  RunSeconds(0.2f);
  EXPECT_LT(river->LocalScale().x, 6.0f);
  RunSeconds(0.15f);
  EXPECT_FLOAT_EQ(river->LocalScale().x, 6.0f);
  Level()->ExpandWaterColliders();  // not narrow: nothing happens
  RunFrames(2);
  EXPECT_FLOAT_EQ(river->LocalScale().x, 6.0f);
}

TEST_F(LevelViewTest, ANewWaterChangeReplacesTheRunningOne) {
  MakeLayout("Layout_River");
  LoadGame();
  NextFrame();
  Node* river = Level()->node()->Find("River");
  Level()->ShrinkWaterColliders();
  RunSeconds(0.25f);
  Level()->ExpandWaterColliders();
  RunFrames(3);
  Level()->ShrinkWaterColliders();  // the power-up was taken again while the water widened
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(river->LocalScale().x, 0.3f);  // the widening did not finish on top
}

TEST_F(LevelViewTest, CoinsHideAndShowAndAppearWhenTheHeroIsSent) {
  MakeLayout("Layout_Coins");
  LoadGame();
  NextFrame();
  EXPECT_EQ(ActiveCoins(), 3);
  Level()->HideCoins();
  EXPECT_EQ(ActiveCoins(), 0);
  Level()->OnCharacterSend();
  EXPECT_EQ(ActiveCoins(), 3);
  EXPECT_FALSE(PlayerPrefs::HasKey(LevelKeys::kBonusLevelPlayed));  // not a bonus level
}

TEST_F(LevelViewTest, BonusLevelCoinsComeOncePerShownLevel) {
  MakeLayout("Layout_Bonus", 5);
  StoreIndices(4, 0, 3);
  GameManager* gm = LoadGame();
  NextFrame();
  ASSERT_EQ(LiveCoins(), 3);
  Level()->OnCharacterSend();
  EXPECT_EQ(PlayerPrefs::GetInt(LevelKeys::kBonusLevelPlayed), 4);

  // Lost and replayed: the coins were the player's chance at this level.
  gm->EndGame(false);
  gm->RestartGame();
  NextFrame();
  NextFrame();
  EXPECT_EQ(LiveCoins(), 0);
  Level()->ShowCoins();  // nothing left to show, nothing breaks

  // Won at last: the next shown level has its coins again.
  gm = WinAndAdvance();
  NextFrame();
  EXPECT_EQ(gm->currentFakeLevelIndex, 5);
  EXPECT_EQ(LiveCoins(), 3);
}

TEST_F(LevelViewTest, BossLevelShowsTheBannerAtStart) {
  auto* boss = MakeLayout<BossLevelView>("Layout_Boss");
  boss->bossLoot = "WEAP_Hammer";
  LoadGame();
  NextFrame();
  EXPECT_TRUE(log.Has("UIManager.ShowBossLevel()"));
  auto* view = dynamic_cast<BossLevelView*>(Level());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->bossLoot, "WEAP_Hammer");
  EXPECT_EQ(view->playerTargets.size(), 2u);  // and starts like any layout
}

TEST_F(LevelViewTest, SimpleEndGameEndsAtOnceOrAfterItsDelay) {
  MakeLayout("Layout_End");
  GameManager* gm = LoadGame();
  auto* ender = Level()->node()->AddChild("Finish")->AddComponent<SimpleEndGame>();
  ender->delay = 1.0f;
  // Bound as a layout event would bind it.
  PersistentCall call;
  call.target = ender->node();
  call.component = "SimpleEndGame";
  call.method = "OnDelayedEndGame";
  call.arg = "false";
  call.Invoke();
  RunSeconds(0.9f);
  EXPECT_FALSE(gm->gameEnded);
  RunSeconds(0.2f);
  EXPECT_TRUE(gm->gameEnded);
  EXPECT_EQ(gm->currentState, GameState::Results);
  EXPECT_TRUE(log.Has("CharacterManager.ShowCelebration(loss)"));

  gm->RestartGame();
  gm = NextFrame();
  auto* now = Level()->node()->AddChild("Finish")->AddComponent<SimpleEndGame>();
  now->OnEndGame(true);
  EXPECT_TRUE(gm->gameEnded);
  EXPECT_TRUE(log.Has("CharacterManager.ShowCelebration(win)"));
}

}  // namespace
}  // namespace ib::test
