#pragma once
// What the game has to offer a level: its enemy kinds, its power-ups and the objects and
// hazards a layout may place, by the class names the checker finds them under. The curve
// summary compares what the layouts use against these lists, so a kind no level ever uses
// shows up.

#include <array>
#include <string>

namespace ib::catalogue {

// The plain stickman and its nine kinds, by the class of the enemy component of their
// templates.
inline constexpr std::array<const char*, 10> kEnemyKinds = {
    "StickmanEnemy",      "StickmanEnemyBoxer",   "StickmanEnemyPusher", "StickmanEnemyJumper", "StickmanEnemyMole",
    "StickmanEnemyBlob",  "StickmanEnemyShooter", "StickmanEnemyAerial", "StickmanEnemyBomb",   "StickmanEnemyPlant",
};

// The twelve power-ups a level can hold, by class.
inline constexpr std::array<const char*, 12> kPowerups = {
    "PowerupHealth",        "PowerupShield", "PowerupSpeed",      "PowerupSize",
    "PowerupMagnet",        "PowerupForce",  "PowerupFireballs",  "PowerupTripleShot",
    "PowerupInvisibility",  "PowerupMovementShoot", "PowerupBouncingProjectile", "PowerupPiercingProjectile",
};

// An object or hazard of a layout: the class that makes a node one, and what a designer calls
// a few of them. Water volumes carry no class of their own: they are the nodes tagged with the
// layout's waterColliderTag, listed here under an empty class.
struct ObjectKind {
  const char* typeName;
  const char* label;  // for several
  const char* one;    // for one
};
inline constexpr std::array<ObjectKind, 12> kObjects = {{
    {"TargetController", "targets", "target"},
    {"CrateController", "crates", "crate"},
    {"RandomBoxController", "mystery boxes", "mystery box"},
    {"MoneyBlock", "money blocks", "money block"},
    {"QuarnCoin", "coins", "coin"},
    {"ChestKey", "chest keys", "chest key"},
    {"KillerTrigger", "killer zones", "killer zone"},
    {"LavaTrigger", "lava", "lava"},
    {"BridgeController", "moving bridges", "moving bridge"},
    {"", "water colliders", "water collider"},
    {"ShootingVulcano", "vulcanos", "vulcano"},
    {"AutomaticEnemySpawner", "automatic spawners", "automatic spawner"},
}};
inline constexpr const char* kWaterLabel = "water colliders";
inline constexpr const char* kKeyLabel = "chest keys";

// "1 crate", "2 crates": a count of objects of the kind with this label.
inline std::string CountOf(int count, const std::string& label) {
  for (const ObjectKind& o : kObjects) {
    if (label == o.label) return std::to_string(count) + " " + (count == 1 ? o.one : o.label);
  }
  return std::to_string(count) + " " + label;
}

// Whether the class is one of the enemy kinds.
inline bool IsEnemyKind(const std::string& typeName) {
  for (const char* k : kEnemyKinds) {
    if (typeName == k) return true;
  }
  return false;
}

// The name a table shows for an enemy kind or a power-up: "Boxer" for StickmanEnemyBoxer,
// "Stickman" for the plain one, "Speed" for PowerupSpeed.
inline std::string ShortName(const std::string& typeName) {
  const std::string enemy = "StickmanEnemy";
  const std::string powerup = "Powerup";
  if (typeName == enemy) return "Stickman";
  if (typeName.starts_with(enemy)) return typeName.substr(enemy.size());
  if (typeName.starts_with(powerup) && typeName.size() > powerup.size()) return typeName.substr(powerup.size());
  return typeName;
}

}  // namespace ib::catalogue
