// The developer panel on the shipped game in a developer run: it opens from its hidden button,
// each switch restarts the level only when its value changes, the panel comes back open after
// a restart with its toggles showing the switches, and unlock-all unlocks every item.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "meta/ColorButton.h"
#include "meta/ShopRules.h"
#include "meta/WeaponButton.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"
#include "services/DevManager.h"

namespace ib::test {
namespace {

class DevPanelScenario : public GameScenario {
 protected:
  DevPanelScenario() { Application::isEditor = true; }
  ~DevPanelScenario() override {
    Application::isEditor = false;
    DevManager::showingPanel = false;
    DevManager::blockSquare = false;
    DrawManager::keepRigColor = false;
  }
  DevManager* Dev() const {
    for (auto& root : engine->Roots())
      if (DevManager* d = root->GetComponentInChildren<DevManager>(true)) return d;
    return nullptr;
  }
  // The game scene's level controller changes with every load of the scene.
  bool Reloaded(const GameManager* before) {
    RunFrames(10);
    return game() && game() != before;
  }
};

TEST_F(DevPanelScenario, SwitchesRestartTheLevelOnlyWhenTheyChange) {
  // In manual rigging: with the remote switch for automatic rigging on, every level starts
  // in automatic rigging whatever the panel says.
  ASSERT_TRUE(StartGame(1, DrawMode::RIGGING));
  Tap("DevButton");
  ASSERT_TRUE(Dev()->panelShown());
  EXPECT_TRUE(DevManager::showingPanel);
  EXPECT_FALSE(Dev()->autoRIG->isOn);

  struct Case {
    const char* toggle;
    std::function<bool()> value;
  };
  const std::vector<Case> cases = {
      {"ColorsToggle", [] { return DevManager::blockSquare; }},
      {"KeepRigColorToggle", [] { return DrawManager::keepRigColor; }},
      {"AutoRigToggle", [] { return DrawManager::currentDrawMode == DrawMode::FREE; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toggle);
    const bool was = c.value();
    GameManager* before = game();
    Tap(c.toggle);
    EXPECT_NE(c.value(), was);
    ASSERT_TRUE(Reloaded(before)) << "a changed switch restarts the level";
    // Back open after the restart, the toggle showing the new value.
    ASSERT_TRUE(Dev()->panelShown());
    Node* toggle = engine->FindNode("Canvas/DevPanel/DevMainPanel/Card/" + std::string(c.toggle));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetComponent<Toggle>()->isOn, c.value());
  }
  // The same values again restart nothing.
  GameManager* before = game();
  Dev()->SetColorPalette(DevManager::blockSquare);
  Dev()->SetKeepRigColor(DrawManager::keepRigColor);
  Dev()->SetRigMode(DrawManager::currentDrawMode == DrawMode::FREE);
  EXPECT_FALSE(Reloaded(before));

  Dev()->SetJoystickHoldTime(0.4f);
  EXPECT_FLOAT_EQ(Dev()->GetJoystickHoldTime(), 0.4f);
  Tap("DevCloseButton");
  EXPECT_FALSE(Dev()->panelShown());
  EXPECT_FALSE(DevManager::showingPanel);
}

TEST_F(DevPanelScenario, UnlockAllUnlocksEveryWeaponAndColour) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  std::vector<std::string> items;
  for (auto* b : draw()->premadeWeaponsPanel->GetComponentsInChildren<WeaponButton>(true)) items.push_back(b->itemName);
  for (auto* b : draw()->colorsPalette->GetComponentsInChildren<ColorButton>(true)) items.push_back(b->itemName);
  ASSERT_GT(items.size(), 4u);
  GameManager* before = game();
  Tap("DevButton");
  Tap("DevUnlockAllButton");
  EXPECT_EQ(CountLog("All unlocked"), 1);
  ASSERT_TRUE(Reloaded(before));
  for (const std::string& item : items) EXPECT_EQ(PlayerPrefs::GetInt(shop::LockedKey(item), 1), 0) << item;
}

TEST_F(DevPanelScenario, APlayersRunHasNoPanel) {
  Application::isEditor = false;
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  EXPECT_FALSE(WidgetActive("DevButton"));
}

}  // namespace
}  // namespace ib::test
