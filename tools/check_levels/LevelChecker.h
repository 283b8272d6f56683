#pragma once
// The level checker: loads every layout of the level list as the game does (the template
// library, in an engine without rendering, under a "Level" node), bakes its navigation surface
// the way the level load does, and checks that the level can be played:
//
//   - every template and node reference of the layout resolves, and every template named in
//     its fields (enemy rows, effects) loads;
//   - the spawn zone, every spawn point and every finish line lie on the navigation surface;
//   - every wave (EnemySpawnPoint) has a trigger, and every trigger starts a wave;
//   - a walking path joins the spawn zone to every trigger and finish line;
//   - the enemy kinds' own parts: a shooter has muzzles, a plant has stem anchors, an aerial
//     enemy has a minion template that loads and waypoints over the ground of every spawn point
//     that makes one;
//   - the level can be won: a finish line (OnDefenderEnterTrigger with isFinishLine), or an
//     enemy whose death wins (triggersWinLevelAfterDeath; on a boss layout, the boss).
//
// Spawn points, triggers and finish lines are found by their class names and read through
// their field lists, so a build without those classes simply finds none of them.
//
// Each fault is one line "FILE: NODE/PATH: what is wrong"; each layout also gets a summary,
// and what it holds (enemy kinds, objects, power-ups, keys, reward, the way to its win) is kept
// as data for the curve summary (CurveSummary.h).

#include <map>
#include <string>
#include <vector>

namespace ib {

struct LevelCheckOptions {
  // The content folder (levels/levels.json, levels/, templates/).
  std::string contentDir;
  // A layout with no way to win is noted instead of failing (layouts that do not have their
  // finish lines yet).
  bool allowNoWin = false;
};

// What one level of the list holds, as the player meets it.
struct LevelFacts {
  std::string layout;
  bool loaded = false;  // false: the layout does not load and nothing below is known
  // "boss" (a BossLevelView), "bonus" (multiplier 5), "special" (multiplier 4) or "normal".
  std::string kind;
  int levelRewardMultiplier = 0;
  int levelReward = 0;
  bool drawCharacter = false;
  bool drawWeapon = false;
  bool isKeepLoseLevel = false;
  std::string bossLoot;                    // a boss layout's loot ("" for none or not a boss layout)
  std::vector<std::string> enemyKinds;     // the enemy classes its waves and spawners make, sorted
  std::vector<std::string> winningKinds;   // those of them whose death wins (on a boss layout, the boss)
  std::map<std::string, int> objects;      // objects and hazards by label ("crates"), see LevelCatalogue.h
  std::map<std::string, int> powerups;     // power-ups lying in it, by class
  int keys = 0;                            // chest keys lying in it
  // The shortest walk from the spawn zone to the win (the nearest finish line; on a boss
  // layout, or one won by killing, the spawn point of the enemy whose death wins), in metres;
  // negative when no walk reaches one.
  float wayLength = -1.0f;
  std::string wayTo;  // the node the walk ends at
};

struct LevelCheckReport {
  std::vector<std::string> faults;     // one line each
  std::vector<std::string> notes;      // what is allowed but worth knowing
  std::vector<std::string> summaries;  // one line per layout
  std::vector<LevelFacts> levels;      // one per entry of the list, in the order of play
  bool ok() const { return faults.empty(); }
};

// Checks every layout of the list; runs an engine of its own, so none may be running.
LevelCheckReport CheckLevels(const LevelCheckOptions& options);

}  // namespace ib
