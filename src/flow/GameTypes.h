#pragma once
// The enumerations the game's folders share. Their numbers are stored and compared, so they
// never change; names are written by the dump and read by templates.

#include "platform/core/FieldVisitor.h"

namespace ib {

// Where the level scene is: before the hero is sent, in play, or on the result screens.
enum class GameState { Menu = 0, Playing = 1, Results = 2 };
IB_ENUM_NAMES(GameState, {0, "Menu"}, {1, "Playing"}, {2, "Results"})

// The drawing phases. The numbers are not the order of play: body, rigging, weapon, play.
enum class GamePhase { DRAW_CHARACTER = 0, DRAW_WEAPON = 1, RIGGING = 2, PLAYING = 3 };
IB_ENUM_NAMES(GamePhase, {0, "DRAW_CHARACTER"}, {1, "DRAW_WEAPON"}, {2, "RIGGING"}, {3, "PLAYING"})

// Automatic rigging (FREE) or markers placed by the player (RIGGING); there is no value 1.
enum class DrawMode { FREE = 0, RIGGING = 2 };
IB_ENUM_NAMES(DrawMode, {0, "FREE"}, {2, "RIGGING"})

// What a drawn stroke became; a fresh body part is NONE.
enum class BodyPart { HEAD = 0, TORSO = 1, RIGHT_ARM = 2, RIGHT_LEG = 3, LEFT_ARM = 4, LEFT_LEG = 5, NONE = 6 };
IB_ENUM_NAMES(BodyPart, {0, "HEAD"}, {1, "TORSO"}, {2, "RIGHT_ARM"}, {3, "RIGHT_LEG"}, {4, "LEFT_ARM"},
              {5, "LEFT_LEG"}, {6, "NONE"})

// What a chest-room prize is.
enum class PrizeType { SKIN = 0, MONEY = 1, COLOR = 2 };
IB_ENUM_NAMES(PrizeType, {0, "SKIN"}, {1, "MONEY"}, {2, "COLOR"})

// How a shop item is unlocked.
enum class Unlock_Type { MONEY = 0, VIDEO = 1, BOSS = 2, PROGRESSION = 3, CHEST = 4 };
IB_ENUM_NAMES(Unlock_Type, {0, "MONEY"}, {1, "VIDEO"}, {2, "BOSS"}, {3, "PROGRESSION"}, {4, "CHEST"})

// The power-ups a hero can pick up in a level.
enum class PowerupType {
  VELOCITY = 0,
  FORCE = 1,
  TRIPLE_SHOT = 2,
  PIERCING_PROJECTILE = 3,
  SHIELD = 4,
  FIREBALLS = 5,
  BOUNCING_PROJECTILE = 6,
  SIZE = 7,
  INVISIBILITY = 8,
  MAGNET = 9,
  HEALTH = 10,
  MOVE_AND_SHOOT = 11
};
IB_ENUM_NAMES(PowerupType, {0, "VELOCITY"}, {1, "FORCE"}, {2, "TRIPLE_SHOT"}, {3, "PIERCING_PROJECTILE"},
              {4, "SHIELD"}, {5, "FIREBALLS"}, {6, "BOUNCING_PROJECTILE"}, {7, "SIZE"}, {8, "INVISIBILITY"},
              {9, "MAGNET"}, {10, "HEALTH"}, {11, "MOVE_AND_SHOOT"})

}  // namespace ib
