#pragma once
// The game's sounds, as the descriptions the sound service synthesises at start-up, and the
// names the game plays them by.

#include <vector>

#include "platform/audio/Sound.h"

namespace ib::sounds {

inline constexpr const char* kStroke = "Stroke";    // a stroke is being drawn
inline constexpr const char* kLand = "Land";        // the hero lands in the level
inline constexpr const char* kShot = "Shot";        // a shot leaves a weapon
inline constexpr const char* kHit = "Hit";          // a fighter takes damage
inline constexpr const char* kDeath = "Death";      // a fighter dies
inline constexpr const char* kCoin = "Coin";        // a coin is picked up
inline constexpr const char* kKey = "Key";          // a chest key is picked up
inline constexpr const char* kChest = "Chest";      // a chest opens in the chest room
inline constexpr const char* kPowerup = "Powerup";  // a power-up is picked up
inline constexpr const char* kButton = "Button";    // a button is pressed
inline constexpr const char* kWin = "Win";          // the level is won
inline constexpr const char* kLose = "Lose";        // the level is lost
inline constexpr const char* kMusic = "MusicLoop";  // the light loop under everything

// Every sound's description.
std::vector<SoundDesc> GameSounds();

}  // namespace ib::sounds
