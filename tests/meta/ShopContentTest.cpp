// The shop as the game scene ships it: every item of the item list once, in its strip, with a
// rule a player can meet (a price, a video count, or where it is won), a brush for every
// colour, and every item won in chests or item progress present in those lists.

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "persistence/ItemNames.h"
#include "platform/core/Application.h"
#include "platform/core/NodeLoader.h"

namespace ib {
namespace {

// One shop button as the scene describes it: type is the component's type, kind its unlock method
// and reason the text shown for it.
struct Item {
  std::string type, kind, reason, brush;
  int price = 0, videos = 0;
};

// A file that cannot be opened gives an empty text and no error, so callers must check for that
// themselves.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ShopContent : public ::testing::Test {
 protected:
  // Runs before each test and reads the scene afresh. If the file cannot be read, the fatal ASSERT
  // keeps the test body from running on empty lists.
  void SetUp() override {
    nlohmann::json scene;
    std::string error;
    ASSERT_TRUE(ReadJsonFile(Application::contentPath + "/scenes/game.json", scene, error)) << error;
    // A std::function rather than auto, because the lambda calls itself for the children and needs
    // a named type to do so.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
      // A node without components yields an empty array. The returned copy lives until the loop
      // ends, so the references into it stay valid.
      for (auto& c : n.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        if (type == "WeaponButton" || type == "ColorButton") {
          const std::string name = c.value("itemName", "");
          // Checked before the assignment below, which would silently replace the first entry of
          // the same name.
          EXPECT_EQ(items.count(name), 0u) << name << " is sold twice";
          // Absent fields take defaults: a button with no unlock method counts as MONEY, and one
          // with no price costs 0.
          items[name] = {type, c.value("unlockMethod", "MONEY"), c.value("unlockReasonText", ""),
                         c.value("brushMaterial", ""), c.value("price", 0), c.value("videosToUnlock", 0)};
        }
        // The brushes may come before or after the colour buttons in the tree, so buttons and
        // brushes are matched only in the tests, once the whole scene is read.
        if (type == "BrushMaterials") {
          for (auto& m : c["materials"]) brushes.insert(m.value("name", ""));
        }
      }
      for (auto& ch : n.value("children", nlohmann::json::array())) walk(ch);
    };
    for (auto& n : scene["nodes"]) walk(n);
  }
  std::map<std::string, Item> items;
  std::set<std::string> brushes;
};

TEST_F(ShopContent, EveryItemIsSoldOnceInItsStripWithARuleAPlayerCanMeet) {
  // Weapons and colours together. Comparing whole sets at the end finds both an item missing from
  // the shop and one the item list does not know.
  std::set<std::string> expected(items::kWeapons.begin(), items::kWeapons.end());
  expected.insert(items::kColors.begin(), items::kColors.end());
  std::set<std::string> sold;
  std::set<std::string> kinds;
  for (const auto& [name, item] : items) {
    SCOPED_TRACE(name);
    sold.insert(name);
    kinds.insert(item.kind);
    // Comparing the two booleans tests both directions: a weapon name under a colour button fails
    // as well as the reverse.
    EXPECT_EQ(item.type == "WeaponButton", items::IsWeaponName(name)) << "in the strip its name says";
    EXPECT_EQ(item.type == "ColorButton", items::IsColorName(name));
    if (item.kind == "VIDEO") {
      EXPECT_GE(item.videos, 1);
    }
    if (item.kind == "MONEY" && item.type == "WeaponButton") {
      EXPECT_EQ(item.price, 0) << "coins buy colours only";
    }
    if (item.type == "WeaponButton" && (item.kind == "CHEST" || item.kind == "BOSS" || item.kind == "PROGRESSION")) {
      EXPECT_FALSE(item.reason.empty()) << "a locked weapon won elsewhere says where";
    }
    if (item.type == "ColorButton") {
      EXPECT_EQ(brushes.count(item.brush), 1u) << "its brush " << item.brush;
    }
  }
  EXPECT_EQ(sold, expected);
  EXPECT_EQ(items.at(items::COLOR_BLACK).price, 0) << "black is always owned";
  // The five methods must all occur and no other may, so a misspelt method fails here, and none of
  // the checks tied to a method passes merely for want of such items.
  EXPECT_EQ(kinds, (std::set<std::string>{"MONEY", "VIDEO", "CHEST", "PROGRESSION", "BOSS"}));
}

TEST_F(ShopContent, ItemsWonInChestsOrItemProgressAreInThoseLists) {
  const std::string prizes = ReadText(Application::contentPath + "/database/prizes.sql");
  const std::string progression = ReadText(Application::contentPath + "/database/progression.sql");
  ASSERT_FALSE(prizes.empty());
  ASSERT_FALSE(progression.empty());
  // The names are looked for in the text of the SQL files; no database is opened. Items bought
  // with money, videos or won from bosses are not checked here.
  for (const auto& [name, item] : items) {
    if (item.kind == "CHEST") {
      EXPECT_NE(prizes.find(name), std::string::npos) << name << " is in no chest";
    }
    if (item.kind == "PROGRESSION") {
      EXPECT_NE(progression.find(name), std::string::npos) << name << " is never offered";
    }
  }
}

}  // namespace
}  // namespace ib
