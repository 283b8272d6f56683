// The shop on the shipped game, through the input layer: the palette's colours bought with
// coins (the price taken and the unlock stored in one write), a colour too dear flashing its
// price, the weapon strip's locked weapons refusing a tap and telling their price or where
// they are won, video weapons counting their videos, and the new-item badge of an item won
// elsewhere, shown once.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "combat/Weapon.h"
#include "creation/WeaponMaker.h"
#include "meta/ColorButton.h"
#include "meta/CurrencyManager.h"
#include "meta/WeaponButton.h"
#include "persistence/DbManager.h"
#include "platform/render/Material.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTree.h"

namespace ib::test {
namespace {

class ShopScenario : public GameScenario {
 protected:
  template <class T>
  T* Button(const std::string& node) const {
    for (T* b : engine->FindObjectsOfType<T>(true)) {
      if (b->node()->name() == node) return b;
    }
    ADD_FAILURE() << "no shop button " << node;
    return nullptr;
  }
  ColorButton* Colour(const std::string& node) const { return Button<ColorButton>(node); }
  WeaponButton* WeaponAt(const std::string& node) const { return Button<WeaponButton>(node); }
  CurrencyManager* coins() const { return CurrencyManager::get(); }
  static int Stored(const std::string& key, int otherwise = -1) { return PlayerPrefs::GetInt(key, otherwise); }
  static std::string Label(ShopButton* b) { return b && b->priceText ? b->priceText->text : "(none)"; }
  static bool Shown(const Ref<Node>& n) { return n && n->activeInHierarchy(); }

  // Draws a torso and opens the weapon phase with the ready-made weapons offered.
  void OpenWeaponStrip() {
    ASSERT_TRUE(StartGame(2, DrawMode::FREE));
    DbManager::get()->SetRemoteSetting("Premade_Weapons_Start_Level", "2");
    TapToStart();
    Stroke({{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}}, 14);
    Tap("GoToRiggingButton");
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  }
};

TEST_F(ShopScenario, AColourBoughtWithCoinsTakesItsPriceInOneWriteAndBecomesTheBrush) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  TapToStart();
  ColorButton* white = Colour("ColorWhite");
  ASSERT_NE(white, nullptr);
  ASSERT_TRUE(white->isLocked);
  EXPECT_TRUE(Shown(white->lockImage));
  EXPECT_EQ(Label(white), "150");
  coins()->AddCoins(200);

  const long long commits = PlayerPrefs::CommitCount();
  Tap("ColorWhite");
  EXPECT_EQ(PlayerPrefs::CommitCount() - commits, 1) << "the coins and the unlock are one write";
  EXPECT_FALSE(white->isLocked);
  EXPECT_EQ(coins()->currentCoins(), 50);
  EXPECT_EQ(Stored("IsItemLockedColor_White"), 0);
  EXPECT_EQ(Stored("BlockNotificationColor_White"), 1) << "bought in the shop: no badge ever";
  EXPECT_EQ(draw()->currentSelectedMaterial, MaterialLibrary::Get("Ink_White")) << "put to use at once";
  RunSeconds(0.6f);
  EXPECT_FALSE(Shown(white->lockImage)) << "the padlock goes once the swatch has burst";
  EXPECT_FALSE(Shown(white->priceText ? Ref<Node>(white->priceText->node()) : Ref<Node>()));

  // Too few coins for yellow: the price flashes and stretches, nothing is taken.
  ColorButton* yellow = Colour("ColorYellow");
  const glm::vec3 scale = yellow->priceText->node()->LocalScale();
  Tap("ColorYellow");
  EXPECT_TRUE(yellow->isLocked);
  EXPECT_EQ(coins()->currentCoins(), 50);
  EXPECT_EQ(Stored("IsItemLockedColor_Yellow"), -1);
  EXPECT_NE(draw()->currentSelectedMaterial, MaterialLibrary::Get("Ink_Yellow"));
  RunSeconds(0.8f);
  EXPECT_FALSE(yellow->highlightLackOfMoneyAnimation);
  EXPECT_NEAR(yellow->priceText->node()->LocalScale().y, scale.y, 1e-4f) << "the label settles back";

  // The colour gift unlocks for nothing.
  ColorButton* orange = Colour("ColorOrange");
  orange->SpecialUnlock();
  EXPECT_FALSE(orange->isLocked);
  EXPECT_EQ(coins()->currentCoins(), 50);
  EXPECT_EQ(Stored("IsItemLockedColor_Orange"), 0);

  // The next level's palette: white is owned and greets with no badge.
  NewRun();
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  white = Colour("ColorWhite");
  EXPECT_EQ(Stored("IsItemLockedColor_White"), 0);
  EXPECT_FALSE(white->isLocked);
  EXPECT_FALSE(white->notification);
}

TEST_F(ShopScenario, ThePaletteShowsTheColoursThatCanBeHadAndBlackIsAlwaysOwned) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  TapToStart();
  EXPECT_EQ(Stored("IsItemLockedColor_Black"), 0);
  EXPECT_EQ(Stored("RecentlyUnlockedColor_Black"), 0) << "black never shows a badge";
  // Pink is a video colour: offered while a video is ready, as the desktop ad service's are by default.
  for (const char* name : {"ColorBlack", "ColorRed", "ColorBlue", "ColorGreen", "ColorWhite", "ColorYellow", "ColorOrange", "ColorPink"}) {
    EXPECT_TRUE(WidgetActive(name)) << name;
  }
  for (const char* name : {"ColorPurple", "ColorCyan", "ColorLime", "ColorGold"}) {
    EXPECT_FALSE(WidgetActive(name)) << name << ": won elsewhere";
  }
  // The shown swatches stand side by side, in the shop's order, with no gap where one is left out.
  const float step = WidgetCentre("ColorBlue").x - WidgetCentre("ColorRed").x;
  EXPECT_GT(step, 0.0f);
  EXPECT_NEAR(WidgetCentre("ColorWhite").x - WidgetCentre("ColorGreen").x, step, 0.5f);
}

TEST_F(ShopScenario, AColourWonElsewhereGreetsWithABadgeOnce) {
  PlayerPrefs::SetInt("IsItemLockedColor_Gold", 0);
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  TapToStart();
  ColorButton* gold = Colour("ColorGold");
  ASSERT_TRUE(WidgetActive("ColorGold"));
  EXPECT_FALSE(gold->isLocked);
  EXPECT_TRUE(gold->notification);
  EXPECT_EQ(Stored("RecentlyUnlockedColor_Gold"), 0);
  Tap("ColorGold");
  EXPECT_FALSE(gold->notification) << "the press takes the badge away";
  EXPECT_EQ(draw()->currentSelectedMaterial, MaterialLibrary::Get("Ink_Gold"));

  NewRun();
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  EXPECT_FALSE(Colour("ColorGold")->notification) << "once only";
}

TEST_F(ShopScenario, ALockedWeaponRefusesATapAndSaysWhereItIsWon) {
  PlayerPrefs::SetString("PassedItem_WEAP_Spear", "Yes");
  PlayerPrefs::SetInt("IsItemLockedWEAP_Shuriken", 0);
  OpenWeaponStrip();
  struct Case {
    const char* button;
    bool locked;
    std::string label;
  } cases[] = {
      {"WeaponButtonSword", false, ""},          {"WeaponButtonAxe", true, "3 left"},
      {"WeaponButtonPistol", true, "Free!"},     {"WeaponButtonHammer", true, "Level prize"},
      {"WeaponButtonSpear", true, "Free!"},      {"WeaponButtonBazooka", true, "In chests"},
      {"WeaponButtonBlaster", true, "Boss loot"}, {"WeaponButtonShuriken", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    WeaponButton* w = WeaponAt(c.button);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->isLocked, c.locked);
    EXPECT_EQ(Shown(w->lockImage), c.locked);
    EXPECT_EQ(Shown(w->nameLabel), !c.locked) << "the name gives its place to the label";
    if (c.locked) {
      EXPECT_EQ(Label(w), c.label);
    }
  }
  EXPECT_EQ(WeaponAt("WeaponButtonSpear")->unlockMethod, Unlock_Type::VIDEO) << "declined: offered for one video";
  EXPECT_TRUE(WeaponAt("WeaponButtonShuriken")->notification) << "won in a chest";

  // A meta weapon and a video weapon with no video ready: nothing is placed.
  Tap("WeaponButtonHammer");
  Tap("WeaponButtonAxe");
  RunFrames(3);
  EXPECT_FALSE(WeaponMaker::get()->Is3DWeaponCreated());
  // The strip glided to the weapon won in a chest, which is there to be used.
  ASSERT_TRUE(WidgetActive("WeaponButtonShuriken"));
  Tap("WeaponButtonShuriken");
  RunFrames(3);
  ASSERT_TRUE(WeaponMaker::get()->Is3DWeaponCreated());
  EXPECT_EQ(WeaponMaker::get()->current3DWeapon->node()->name(), "WEAP_Shuriken");
  EXPECT_FALSE(WeaponAt("WeaponButtonShuriken")->notification) << "the press takes the badge away";
}

TEST_F(ShopScenario, AVideoWeaponCountsItsVideosThenIsOwnedAndEquipped) {
  // With the publisher services off a video counts as watched at once.
  CustomSettings::GameSettings::Get().disableVorlundSDK = true;
  PlayerPrefs::SetInt("SeenVideos_WEAP_Axe", 1);
  OpenWeaponStrip();
  WeaponButton* axe = WeaponAt("WeaponButtonAxe");
  EXPECT_EQ(Label(axe), "2 left");
  Tap("WeaponButtonAxe");
  EXPECT_EQ(Label(axe), "x1");
  EXPECT_EQ(Stored("SeenVideos_WEAP_Axe"), 2);
  EXPECT_FALSE(WeaponMaker::get()->Is3DWeaponCreated());
  Tap("WeaponButtonAxe");
  EXPECT_FALSE(axe->isLocked);
  EXPECT_EQ(Stored("IsItemLockedWEAP_Axe"), 0);
  RunFrames(3);
  ASSERT_TRUE(WeaponMaker::get()->Is3DWeaponCreated());
  EXPECT_EQ(WeaponMaker::get()->current3DWeapon->node()->name(), "WEAP_Axe");
  EXPECT_FALSE(Shown(axe->lockImage));
  EXPECT_TRUE(Shown(axe->nameLabel));
}

TEST_F(ShopScenario, TheWeaponStripGlidesToAWeaponWonElsewhereAndThePaletteKeepsItsHeight) {
  PlayerPrefs::SetInt("IsItemLockedWEAP_Bazooka", 0);  // at the far end of the strip
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  const float paletteHeight = UiTree::FindWidget("ColorsPalette")->ScreenRect().size.y;
  DbManager::get()->SetRemoteSetting("Premade_Weapons_Start_Level", "2");
  Stroke({{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}}, 14);
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  RunSeconds(0.5f);
  const UiRect view = UiTree::FindWidget("WeaponScroll")->ScreenRect();
  const glm::vec2 bazooka = WidgetCentre("WeaponButtonBazooka");
  EXPECT_TRUE(bazooka.x > view.min.x && bazooka.x < view.max().x) << "the new weapon is in view";
  EXPECT_TRUE(WeaponAt("WeaponButtonBazooka")->notification);
  EXPECT_NEAR(UiTree::FindWidget("ColorsPalette")->ScreenRect().size.y, paletteHeight, 0.5f)
      << "the palette is a strip under the card, whatever the card's size";
}

}  // namespace
}  // namespace ib::test
