// The screen flow's own rules on a game scene built in code: the chest room before the win
// panel, the coin claim that switches every reward button off and moves on a set time later,
// the movement hint that lives one frame after the last call for it, and the movement tutorial.

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "flow/UIManager.h"
#include "meta/ChestSystemUltimate.h"
#include "meta/CurrencyManager.h"
#include "meta/ICoinsButton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {
namespace {

// A reward button that counts how it is used.
class FakeCoinsButton : public Component, public ICoinsButton {
  IB_COMPONENT(FakeCoinsButton)
 public:
  int currency = 47;
  bool disabled = false;
  Node* GetCoinPosition() override { return node(); }
  int GetCurrency() override { return currency; }
  void DisableButton() override { disabled = true; }
};
IB_REGISTER_COMPONENT(FakeCoinsButton);

// Asks for the movement hint every frame while the hero is near, as the level's hint points do.
class HintCaller : public Component {
  IB_COMPONENT(HintCaller)
 public:
  bool near = false;
  void Update() override {
    if (near) GameManager::get()->uIManager->ActivateFingerTutorial();
  }
};
IB_REGISTER_COMPONENT(HintCaller);

class ScreenFlowTest : public FlowTest {
 protected:
  ScreenFlowTest() {
    UseLayouts(3);
    extraSceneSetup = [this](Engine& e) {
      Node* canvas = e.FindNode("Canvas");
      auto* ui = canvas->GetComponent<UIManager>();
      auto panel = [&](const char* name) {
        Node* n = canvas->AddChild(name);
        n->SetActive(false);
        return Ref<Node>(n);
      };
      ui->winResultsPanel = panel("WinResults");
      ui->loseResultsPanel = panel("LoseResults");
      ui->fingerAnimation = panel("Finger");
      ui->fingerTexTutorial = panel("FingerCaption");
      ui->movementTutorial = panel("MovementTutorial");
      ui->originalTutoScale = glm::vec3(1.5f);
      Node* rewards = ui->winResultsPanel->AddChild("Rewards");
      video = rewards->AddChild("Multiplier")->AddComponent<FakeCoinsButton>();
      plain = rewards->AddChild("NoThanks")->AddComponent<FakeCoinsButton>();
      plain->currency = 20;
    };
  }
  UIManager* ui() const { return GameManager::get()->uIManager.get(); }
  // Ends the level with this outcome and runs until its results have had time to come.
  void EndAndWait(bool win, float seconds) {
    GameManager::get()->EndGame(win);
    RunSeconds(seconds);
  }
  FakeCoinsButton* video = nullptr;
  FakeCoinsButton* plain = nullptr;
};

TEST_F(ScreenFlowTest, ThreeKeysOpenTheChestRoomFirstAndTheWinPanelComesASecondAfterItCloses) {
  struct Case {
    int keys;
    bool room;
  };
  for (const Case c : {Case{2, false}, Case{3, true}, Case{5, true}}) {
    SCOPED_TRACE(c.keys);
    PlayerPrefs::SetInt("CurrentKeys", c.keys);
    LoadGame();
    EndAndWait(true, 0.55f);  // the results come half a second after the end
    ChestSystemUltimate* room = GameManager::get()->chestSystem.get();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->IsOpen(), c.room);
    EXPECT_EQ(ui()->CurrentScreen(), c.room ? "chestRoom" : "ending");
    EXPECT_FALSE(ui()->winResultsPanel->activeSelf());
    if (c.room) {
      RunSeconds(2.0f);
      EXPECT_FALSE(ui()->winResultsPanel->activeSelf()) << "the room stays until the player leaves it";
      room->ClosePanel();
    }
    RunSeconds(0.9f);
    EXPECT_FALSE(ui()->winResultsPanel->activeSelf()) << "a second after the room";
    RunSeconds(0.2f);
    EXPECT_TRUE(ui()->winResultsPanel->activeSelf());
    EXPECT_EQ(ui()->CurrentScreen(), "win");
  }
}

TEST_F(ScreenFlowTest, AClaimSwitchesEveryRewardButtonOffPaysOnceAndMovesOnAfterTheCoinsFlight) {
  LoadGame();
  EndAndWait(true, 1.6f);
  ASSERT_EQ(ui()->CurrentScreen(), "win");
  CurrencyManager* coins = CurrencyManager::get();
  const int before = coins->currentCoins();
  ui()->ClaimCoins(video);
  EXPECT_TRUE(video->disabled);
  EXPECT_TRUE(plain->disabled) << "the other reward button goes off too";
  ui()->ClaimCoins(plain);  // a press that got through in the same frame
  EXPECT_EQ(coins->currentCoins(), before + 47) << "47 in all, once";
  EXPECT_EQ(ui()->CurrentScreen(), "leaving");

  // The next level waits for the coins' longest flight and a second more, and for the burst of
  // coin images to have ended.
  const float wait = ui()->maxMoveTime + 1.0f;
  RunSeconds(wait - 0.1f);
  EXPECT_EQ(StoredIndices().shown, 1);
  for (int i = 0; i < 180 && StoredIndices().shown != 2; ++i) RunFrames(1);
  EXPECT_EQ(StoredIndices().shown, 2);
  EXPECT_EQ(GameManager::get()->currentFakeLevelIndex, 2);
}

TEST_F(ScreenFlowTest, TheBossLootClaimedOverTheLevelInPlayPaysAndMovesOn) {
  LoadGame();
  ui()->OnSendCharacter();
  ASSERT_EQ(ui()->CurrentScreen(), "play");
  const int before = CurrencyManager::get()->currentCoins();
  ui()->ClaimCoins(video);
  EXPECT_EQ(CurrencyManager::get()->currentCoins(), before + 47);
  for (int i = 0; i < 300 && StoredIndices().shown != 2; ++i) RunFrames(1);
  EXPECT_EQ(StoredIndices().shown, 2);
}

TEST_F(ScreenFlowTest, NoClaimBeforeTheHeroIsSentOrOnALostLevel) {
  LoadGame();
  ui()->ClaimCoins(video);
  EXPECT_FALSE(video->disabled) << "at the level start";
  EndAndWait(false, 0.6f);
  EXPECT_EQ(ui()->CurrentScreen(), "lose");
  EXPECT_TRUE(ui()->loseResultsPanel->activeSelf());
  ui()->ClaimCoins(video);
  EXPECT_FALSE(video->disabled);
}

TEST_F(ScreenFlowTest, TheMovementHintStaysWhileCalledForAndGoesAFrameAfter) {
  LoadGame();
  UIManager* screen = ui();
  auto* point = engine->CreateNode("HintPoint")->AddComponent<HintCaller>();
  point->near = true;
  RunFrames(1);
  for (int frame = 0; frame < 5; ++frame) {
    RunFrames(1);
    EXPECT_TRUE(screen->fingerAnimation->activeSelf()) << frame;
  }
  EXPECT_TRUE(screen->fingerTexTutorial->activeSelf());
  point->near = false;  // the hero walked away from the hint point
  RunFrames(1);
  EXPECT_FALSE(screen->fingerAnimation->activeSelf()) << "gone a frame later";
  point->near = true;
  RunFrames(2);
  EXPECT_TRUE(screen->fingerAnimation->activeSelf()) << "and back";

  screen->KillFingerAnimation();
  EXPECT_FALSE(screen->fingerAnimation->activeSelf());
  RunFrames(3);
  EXPECT_FALSE(screen->fingerAnimation->activeSelf()) << "not again in this level";
}

TEST_F(ScreenFlowTest, ALossPutsTheMovementHintAwayForTheRestOfTheLevel) {
  LoadGame();
  EndAndWait(false, 0.6f);
  engine->CreateNode("HintPoint")->AddComponent<HintCaller>()->near = true;
  RunFrames(3);
  EXPECT_FALSE(ui()->fingerAnimation->activeSelf());
}

TEST_F(ScreenFlowTest, TheMovementTutorialGrowsInOnceAndHides) {
  LoadGame();
  UIManager* screen = ui();
  screen->SetTutorialState(true);
  EXPECT_TRUE(screen->movementTutorial->activeSelf());
  EXPECT_EQ(screen->movementTutorial->LocalScale(), glm::vec3(0.0f)) << "it grows from nothing";
  RunSeconds(0.15f);
  screen->SetTutorialState(true);  // already shown: the growth goes on undisturbed
  RunSeconds(0.2f);
  EXPECT_EQ(screen->movementTutorial->LocalScale(), glm::vec3(1.5f));
  screen->SetTutorialState(false);
  EXPECT_FALSE(screen->movementTutorial->activeSelf());
}

TEST_F(ScreenFlowTest, ASaveMeOfferTheSceneDoesNotHaveLosesTheLevelInsteadOfHoldingIt) {
  LoadGame();
  ui()->ShowSaveMePopup();
  EXPECT_TRUE(GameManager::get()->gameEnded);
  EXPECT_FALSE(GameManager::get()->levelWon);
  RunSeconds(0.6f);
  EXPECT_EQ(ui()->CurrentScreen(), "lose");
}

}  // namespace
}  // namespace ib::test
