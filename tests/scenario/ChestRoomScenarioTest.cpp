// Keys and the chest room on the shipped game, through the input layer: a key picked up by the
// hero (once per shown level), the key panel hidden until the first level with a key, and the
// room opened with three keys: chests paying the visit's prize set in order whatever chest is
// pressed, each key spent in one write with its prize, three more keys for a video at most
// twice, a faulty prize set paying coins instead, keys beyond three waiting for the next visit.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "meta/ChestItemUltimate.h"
#include "meta/ChestSystemUltimate.h"
#include "meta/CurrencyManager.h"
#include "meta/KeyPanelController.h"
#include "persistence/DbManager.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/media/Haptics.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class ChestRoomScenario : public GameScenario {
 protected:
  ChestSystemUltimate* room() const { return game()->chestSystem.get(); }
  CurrencyManager* coins() const { return CurrencyManager::get(); }
  static int Stored(const std::string& key, int otherwise = -1) { return PlayerPrefs::GetInt(key, otherwise); }
  static bool Shown(const Ref<Node>& n) { return n && n->activeInHierarchy(); }

  // The screen flow's call after a win with three keys.
  void OpenRoom() {
    closed = false;
    room()->OpenPanel([this] { closed = true; });
    RunFrames(2);
    ASSERT_TRUE(WidgetActive("Chest1"));
  }
  // Taps a chest and waits until its reveal is shown.
  void OpenChestByTap(const std::string& chest) {
    Tap(chest);
    for (int i = 0; i < 60 && Chest(chest) && Chest(chest)->chestOpened && !Shown(Chest(chest)->rewardContent); ++i) RunFrames(1);
  }
  ChestItemUltimate* Chest(const std::string& name) const {
    for (ChestItemUltimate* c : engine->FindObjectsOfType<ChestItemUltimate>(true)) {
      if (c->node()->name() == name && !c->node()->IsDestroyed()) return c;
    }
    return nullptr;
  }
  int StoredKeys() const { return Stored("CurrentKeys"); }

  bool closed = false;
};

TEST_F(ChestRoomScenario, ThreeKeysOpenThreeChestsThatPayTheSetInOrderEachInOneWrite) {
  PlayerPrefs::SetInt("CurrentKeys", 3);
  ASSERT_TRUE(StartGame(4, DrawMode::FREE));
  const int before = coins()->currentCoins();
  OpenRoom();
  EXPECT_EQ(room()->chestGridTransform->ChildCount(), 9u);
  EXPECT_EQ(room()->currentKeysText->text, "3");
  // The first set begins with a colour: the teaser shows it as new.
  EXPECT_TRUE(Shown(room()->newColorIndicator));
  EXPECT_TRUE(Shown(Ref<Node>(room()->bestPrizeTexture->node())));
  EXPECT_FALSE(Shown(room()->rvButton));
  EXPECT_FALSE(Shown(room()->noThanksButton)) << "no way out while keys are left";

  struct Step {
    const char* chest;
    int keysAfter, coinsAfter;
  } steps[] = {{"Chest5", 2, 0}, {"Chest1", 1, 50}, {"Chest9", 0, 125}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.chest);
    const long long commits = PlayerPrefs::CommitCount();
    OpenChestByTap(s.chest);
    EXPECT_TRUE(Chest(s.chest)->chestOpened);
    EXPECT_EQ(PlayerPrefs::CommitCount() - commits, 1) << "the key and its prize are one write";
    EXPECT_EQ(StoredKeys(), s.keysAfter);
    EXPECT_EQ(room()->currentKeys, s.keysAfter);
    EXPECT_EQ(coins()->currentCoins() - before, s.coinsAfter);
  }
  EXPECT_EQ(Stored("IsItemLockedColor_Purple"), 0) << "the first chest opened gave the set's colour";
  EXPECT_TRUE(Shown(Chest("Chest5")->colorPanelPreview ? Ref<Node>(Chest("Chest5")->colorPanelPreview->node()) : Ref<Node>()));
  EXPECT_EQ(Chest("Chest1")->coinsAmountText->text, "50");

  // No key left: a tap only shakes the chest.
  OpenChestByTap("Chest2");
  EXPECT_FALSE(Chest("Chest2")->chestOpened);
  EXPECT_EQ(coins()->currentCoins() - before, 125);

  EXPECT_TRUE(Shown(room()->rvButton)) << "three more keys for a video";
  EXPECT_FALSE(Shown(room()->noThanksButton));
  RunSeconds(1.2f);
  ASSERT_TRUE(Shown(room()->noThanksButton)) << "the way out a second after the keys ran out";
  Tap("NoThanks");
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Shown(room()->chestScreen));
  EXPECT_EQ(Stored("ChestIndex"), 1) << "the next visit plays the next set";

  nlohmann::json dump;
  WriteDump(*engine, dump);
  EXPECT_EQ(dump["keys"], 0);
  const std::vector<std::string> unlocked = dump["unlocked"];
  EXPECT_EQ(unlocked, (std::vector<std::string>{"WEAP_Sword", "Color_Black", "Color_Red", "Color_Blue", "Color_Green",
                                                "Color_Purple"}))
      << "the free items and the colour the chest gave";
}

TEST_F(ChestRoomScenario, AVideoGivesThreeMoreKeysTwiceAndAfterTheNinthChestOnlyContinueIsLeft) {
  CustomSettings::GameSettings::Get().disableVorlundSDK = true;  // a video counts as watched at once
  PlayerPrefs::SetInt("CurrentKeys", 3);
  ASSERT_TRUE(StartGame(4, DrawMode::FREE));
  OpenRoom();
  const char* chests[] = {"Chest1", "Chest2", "Chest3", "Chest4", "Chest5", "Chest6", "Chest7", "Chest8", "Chest9"};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (int i = 0; i < 3; ++i) OpenChestByTap(chests[round * 3 + i]);
    EXPECT_EQ(room()->currentKeys, 0);
    if (round < 2) {
      ASSERT_TRUE(Shown(room()->rvButton));
      // A video already running: the second press does nothing.
      room()->showingRewardedVideo = true;
      Tap("MoreKeys");
      EXPECT_EQ(room()->currentKeys, 0);
      room()->showingRewardedVideo = false;
      Tap("MoreKeys");
      EXPECT_EQ(room()->currentKeys, 3);
      EXPECT_EQ(StoredKeys(), 3) << "the keys a video gives are kept at once";
      EXPECT_FALSE(Shown(room()->rvButton));
      EXPECT_FALSE(Shown(room()->noThanksButton));
    }
  }
  EXPECT_EQ(room()->openedChests, 9);
  EXPECT_FALSE(Shown(room()->rvButton)) << "no chest is left for more keys";
  ASSERT_TRUE(Shown(room()->noThanksButton));
  EXPECT_EQ(room()->noThanksButton->GetComponentInChildren<Text>(true)->text, "Continue");
  room()->OnGetMoreKeysPress();  // a stray press while no offer is shown
  EXPECT_EQ(room()->currentKeys, 0);
  Tap("NoThanks");
  EXPECT_TRUE(closed);
  EXPECT_EQ(StoredKeys(), 0);
}

TEST_F(ChestRoomScenario, APrizeSetThatCannotBePaidIsNamedOnceAndItsChestsPayCoins) {
  PlayerPrefs::SetInt("CurrentKeys", 3);
  ASSERT_TRUE(StartGame(4, DrawMode::FREE));
  DbManager::get()->prizes()[0].prizeContent = "Color_Purple, WEAP_Laser, lots";
  const int before = coins()->currentCoins();
  OpenRoom();
  EXPECT_EQ(room()->prizeFaults().size(), 3u) << "an unknown item, a token that is no amount, a short set";
  int warnings = 0;
  for (auto& line : log.Lines()) warnings += line.text.rfind("(Quarn) Chest prize set 0:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(warnings, 3);
  for (const char* c : {"Chest3", "Chest6", "Chest2"}) OpenChestByTap(c);
  EXPECT_EQ(Stored("IsItemLockedColor_Purple"), 0);
  EXPECT_EQ(Stored("IsItemLockedWEAP_Laser"), -1);
  EXPECT_EQ(coins()->currentCoins() - before, 2 * room()->fallbackCoins) << "a key never buys nothing";
  RunSeconds(1.2f);
  Tap("NoThanks");
  EXPECT_TRUE(closed) << "the room still closes";
  for (auto& line : log.Lines()) warnings -= line.text.rfind("(Quarn) Chest prize set 0:", 0) == 0 ? 1 : 0;
  EXPECT_EQ(warnings, 0) << "named once, not at every chest";
}

TEST_F(ChestRoomScenario, KeysBeyondThreeWaitAndASetWhoseItemsAreOwnedGivesWayToItsAfterLoop) {
  PlayerPrefs::SetInt("CurrentKeys", 5);
  PlayerPrefs::SetInt("ChestIndex", 40);  // past the last set
  PlayerPrefs::SetInt("IsItemLockedColor_Purple", 0);
  ASSERT_TRUE(StartGame(4, DrawMode::FREE));
  OpenRoom();
  EXPECT_EQ(room()->chestIndex, 0) << "the sets start again after the last";
  EXPECT_EQ(room()->currentKeys, 3);
  EXPECT_EQ(room()->carriedKeys(), 2);
  // The first set's colour is owned: its after-loop set plays, all coins, the largest teased.
  EXPECT_FALSE(Shown(room()->newColorIndicator));
  EXPECT_EQ(room()->bestPrizeQuantityText->text, "250");
  for (const char* c : {"Chest1", "Chest2", "Chest3"}) OpenChestByTap(c);
  EXPECT_EQ(StoredKeys(), 2) << "the two extra keys wait for the next visit";
  RunSeconds(1.2f);
  Tap("NoThanks");
  EXPECT_EQ(Stored("ChestIndex"), 1);
}

TEST_F(ChestRoomScenario, TheHeroTakesALevelsKeyOnceAndThePanelShowsFromTheFirstLevelWithAKey) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  EXPECT_FALSE(WidgetActive("KeyPanel")) << "no key seen yet";
  TapToStart();
  Stroke({{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}}, 14);
  Stroke({{0.49f, 0.56f}, {0.44f, 0.67f}, {0.38f, 0.78f}});
  Stroke({{0.51f, 0.56f}, {0.56f, 0.67f}, {0.62f, 0.78f}});
  Tap("GoToRiggingButton");
  Tap("CreateAndStartPlayingButton");
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  RunSeconds(1.2f);
  Haptics::ClearRecord();
  Node* key = engine->Templates().InstantiateAt({"ChestKey"}, hero->node()->Position());
  ASSERT_NE(key, nullptr);
  RunFrames(2);
  EXPECT_TRUE(WidgetActive("KeyPanel")) << "a level with a key shows the panel";
  EXPECT_EQ(Stored("KeysAlreadyShown"), 1);
  for (int i = 0; i < 120 && key->activeSelf(); ++i) RunFrames(1);
  EXPECT_FALSE(key->activeSelf()) << "taken";
  EXPECT_EQ(StoredKeys(), 1);
  EXPECT_EQ(Stored("CurrentKeyAlreadyCatched"), 1);
  EXPECT_EQ(Stored("CurrentKeyCatchedLevel"), 2);
  EXPECT_EQ(KeyPanelController::get()->currentKey, 1);
  EXPECT_EQ(Haptics::Recorded(), std::vector<std::string>{"MediumImpact"});

  // The same shown level again (lost): its key stays away; the panel still shows.
  NewRun();
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  Node* again = engine->Templates().InstantiateAt({"ChestKey"}, glm::vec3(0.0f, 0.0f, 5.0f));
  RunFrames(2);
  EXPECT_FALSE(again->activeSelf());
  EXPECT_TRUE(WidgetActive("KeyPanel"));
  EXPECT_EQ(KeyPanelController::get()->currentKey, 1);

  // A new shown level brings a new key.
  NewRun();
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));
  Node* next = engine->Templates().InstantiateAt({"ChestKey"}, glm::vec3(0.0f, 0.0f, 5.0f));
  RunFrames(2);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(Stored("CurrentKeyAlreadyCatched"), 0);
  EXPECT_EQ(Stored("CurrentKeyCatchedLevel"), 3);
}

TEST_F(ChestRoomScenario, ARoomLeftByASceneReloadStillMovesToTheNextSetOnce) {
  PlayerPrefs::SetInt("CurrentKeys", 3);
  PlayerPrefs::SetInt("ChestIndex", 2);
  ASSERT_TRUE(StartGame(4, DrawMode::FREE));
  OpenRoom();
  OpenChestByTap("Chest4");
  NewRun();  // the app goes away with the room open
  EXPECT_EQ(Stored("ChestIndex"), 3);
  EXPECT_EQ(StoredKeys(), 2) << "the chest opened kept its key spent";
  EXPECT_EQ(Stored("IsItemLockedColor_Cyan"), 0) << "and its prize (the third set begins with cyan)";
}

TEST_F(ChestRoomScenario, TheKeyPanelShowsAtMostThreeKeys) {
  PlayerPrefs::SetInt("KeysAlreadyShown", 1);
  PlayerPrefs::SetInt("CurrentKeys", 5);
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  EXPECT_TRUE(WidgetActive("KeyPanel"));
  KeyPanelController* panel = KeyPanelController::get();
  EXPECT_EQ(panel->currentKey, 3);
  EXPECT_EQ(panel->unlokedKeys.size(), 3u);
  PlayerPrefs::SetInt("CurrentKeys", 1);
  panel->SetKeys();
  RunFrames(1);
  EXPECT_EQ(panel->currentKey, 1) << "rebuilt from the keys held";
  int icons = 0;
  for (const Ref<Node>& slot : panel->keyPlaceholders) icons += static_cast<int>(slot->ChildCount());
  EXPECT_EQ(icons, 1);
}

}  // namespace
}  // namespace ib::test
