// The curve read from the checker's facts, without an engine: keys adding up to the chest
// room, first meetings, and the table's rows for layouts that could not be read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "check_levels/CurveSummary.h"

namespace ib {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Facts of a readable level in which only the name and the keys differ. Setting loaded matters:
// facts left as they are made stand for a layout that could not be read.
LevelFacts Level(const std::string& name, int keys) {
  LevelFacts f;
  f.layout = name;
  f.loaded = true;
  f.kind = "normal";
  f.levelRewardMultiplier = 3;
  f.levelReward = 20;
  f.keys = keys;
  f.wayLength = 30.0f;
  return f;
}

// Three keys open the chest room, which spends them; a level gives one key however many lie
// in it.
TEST(CurveSummaryTest, KeysAddUpToTheChestRoom) {
  struct Case {
    const char* what;
    std::vector<int> keysPerLevel;
    std::vector<int> held;  // after each level
    std::vector<int> opensAt;
    const char* line;
  };
  // The held count of a row is taken before the room spends the keys. With one key a level it runs
  // 1, 2, 3, then 1 again, since the fourth level starts from none. In the case {2, 0, 1, 3, 1}
  // the pairs count as one, giving 1, 1, 2, 3, so the room opens after level 4. When the opening
  // falls on the last level its row still shows 3, while the closing line says 0.
  const std::vector<Case> cases = {
      {"no keys", {0, 0, 0}, {0, 0, 0}, {}, "chest room (3 keys open it): never opens; 0 keys held after the last level"},
      {"a key every level", {1, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 1, 2, 3, 1}, {3, 6},
       "opens after levels 3, 6 (3, 3 levels between openings, the first counted from the start); 1 key held after the last level"},
      {"two keys in one level count as one", {2, 0, 1, 3, 1}, {1, 1, 2, 3, 1}, {4}, "opens after levels 4 (4 levels between openings"},
      {"the room opening on the last level leaves none held", {1, 0, 1, 0, 1}, {1, 1, 2, 2, 3}, {5},
       "; 0 keys held after the last level"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<LevelFacts> levels;
    for (std::size_t i = 0; i < c.keysPerLevel.size(); ++i) levels.push_back(Level("Level_" + std::to_string(i), c.keysPerLevel[i]));
    const Curve curve = ReadCurve(levels);
    std::vector<int> held;
    for (const CurveRow& r : curve.rows) held.push_back(r.keysHeld);
    EXPECT_THAT(held, ElementsAreArray(c.held));
    EXPECT_THAT(curve.chestRoomAt, ElementsAreArray(c.opensAt));
    EXPECT_THAT(CurveTable(curve), HasSubstr(c.line));
  }
}

TEST(CurveSummaryTest, ThingsAreNewOnlyWhereTheyAreFirstMet) {
  LevelFacts a = Level("Level_A", 0);
  a.enemyKinds = {"StickmanEnemy"};
  a.objects = {{"lava", 2}};
  LevelFacts b = Level("Level_B", 0);
  b.enemyKinds = {"StickmanEnemy", "StickmanEnemyMole"};
  b.objects = {{"lava", 1}, {"coins", 4}};
  b.powerups = {{"PowerupMagnet", 1}};
  const Curve curve = ReadCurve({a, b});
  // Lava and the plain enemy came with the first level, so the second row leaves them out although
  // it holds both.
  EXPECT_THAT(curve.rows[1].newEnemyKinds, ElementsAre("StickmanEnemyMole"));
  EXPECT_THAT(curve.rows[1].newObjects, ElementsAre("coins"));
  EXPECT_THAT(curve.rows[1].newPowerups, ElementsAre("PowerupMagnet"));
  EXPECT_THAT(curve.usedEnemyKinds, ElementsAre("StickmanEnemy", "StickmanEnemyMole"));
  EXPECT_THAT(curve.usedObjects, ElementsAre("lava", "coins"));
  // One of the 12 power-ups is met, which leaves 11 never used. The last matcher makes sure Magnet
  // is not an entry in the middle of a list.
  EXPECT_THAT(CurveTable(curve), AllOf(HasSubstr("objects and hazards used (2): lava, coins"),
                                       HasSubstr("power-ups never used (11 of the game's 12)"), Not(HasSubstr("Magnet,"))));
}

TEST(CurveSummaryTest, ALayoutThatDoesNotLoadIsARowSayingSo) {
  LevelFacts broken;
  broken.layout = "Level_Broken";
  // The unreadable level keeps its place as a row but adds no key, so the third row holds 1 + 0 +
  // 1 = 2.
  const Curve curve = ReadCurve({Level("Level_A", 1), broken, Level("Level_C", 1)});
  EXPECT_THAT(curve.rows[1].newEnemyKinds, IsEmpty());
  EXPECT_EQ(curve.rows[2].keysHeld, 2);
  EXPECT_THAT(CurveTable(curve), AllOf(HasSubstr("Level_Broken  (does not load)"), HasSubstr("Level_C")));
}

TEST(CurveSummaryTest, AnEnemyWhoseDeathWinsIsMarked) {
  LevelFacts boss = Level("Level_Boss", 0);
  boss.kind = "boss";
  boss.enemyKinds = {"StickmanEnemyPlant", "StickmanEnemyShooter"};
  boss.winningKinds = {"StickmanEnemyShooter"};
  // The mark needs the kind to be among the winning ones; the level's kind then picks the word,
  // "boss" on a boss level and "wins" elsewhere. The plant is not a winning kind and stays bare.
  EXPECT_EQ(ShownEnemyKind(boss, "StickmanEnemyShooter"), "Shooter (boss)");
  EXPECT_EQ(ShownEnemyKind(boss, "StickmanEnemyPlant"), "Plant");
  boss.kind = "normal";
  EXPECT_EQ(ShownEnemyKind(boss, "StickmanEnemyShooter"), "Shooter (wins)");
  EXPECT_THAT(CurveTable(ReadCurve({boss})), HasSubstr("Plant, Shooter (wins)"));
}

}  // namespace
}  // namespace ib
