#pragma once
// The curve of the game: the levels in the order of play as the checker found them, what each
// brings that the player meets for the first time, the chest keys as they add up (three keys
// open the chest room), and which of the game's enemy kinds, objects, hazards and power-ups no
// level uses. Pure functions of the checker's facts, so they are tested without an engine.

#include <string>
#include <vector>

#include "check_levels/LevelChecker.h"

namespace ib {

// The chest room opens when a level is won holding this many keys, and spends them.
inline constexpr int kKeysPerChestRoom = 3;

struct CurveRow {
  int position = 0;  // 1 for the first level played
  LevelFacts level;  // a copy: the curve outlives the report it was read from
  // Met here for the first time in the curve: enemy kinds (classes), objects and hazards
  // (labels), power-ups (classes).
  std::vector<std::string> newEnemyKinds;
  std::vector<std::string> newObjects;
  std::vector<std::string> newPowerups;
  // The keys held after winning it (the game counts one key per level, however many lie in
  // it), and whether that win opens the chest room (which spends them).
  int keysHeld = 0;
  bool opensChestRoom = false;
};

struct Curve {
  std::vector<CurveRow> rows;
  // What the curve uses, in the order first met, and what the game knows that it never uses
  // (in the catalogue's order).
  std::vector<std::string> usedEnemyKinds, unusedEnemyKinds;
  std::vector<std::string> usedObjects, unusedObjects;
  std::vector<std::string> usedPowerups, unusedPowerups;
  std::vector<int> chestRoomAt;  // the positions whose win opens the chest room
};

// An enemy kind of a level as the summaries show it: "Boxer", and "Shooter (boss)" or
// "Stickman (wins)" for one whose death wins.
std::string ShownEnemyKind(const LevelFacts& level, const std::string& kind);

// Walks the levels in the order of play.
Curve ReadCurve(const std::vector<LevelFacts>& levels);

// The curve as one table, a row per level, then what is used and never used and how many
// levels come between chest-room openings.
std::string CurveTable(const Curve& curve);

}  // namespace ib
