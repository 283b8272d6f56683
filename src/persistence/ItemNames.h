#pragma once
// The shop's item names. They are the suffix of every per-item preference key ("IsItemLocked"
// + name) and the tokens of the chest prize sets and the item-progress list in the game
// database, so the shop, the reward screens and the database must use exactly these texts.
// A weapon's name begins with WEAP and a colour's with COL; that is how prize lists tell them
// apart. How each item is meant to be won is noted beside it (the shop sets the rule).

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace ib::items {

// Weapons (the ready-made weapons strip).
inline constexpr const char* WEAP_SWORD = "WEAP_Sword";          // free from the start (coins, price 0)
inline constexpr const char* WEAP_PISTOL = "WEAP_Pistol";        // one rewarded video
inline constexpr const char* WEAP_AXE = "WEAP_Axe";              // three rewarded videos
inline constexpr const char* WEAP_HAMMER = "WEAP_Hammer";        // item progress, 1st
inline constexpr const char* WEAP_SPEAR = "WEAP_Spear";          // item progress, 2nd
inline constexpr const char* WEAP_BOOMERANG = "WEAP_Boomerang";  // item progress, 3rd
inline constexpr const char* WEAP_SHOTGUN = "WEAP_Shotgun";      // item progress, 4th
inline constexpr const char* WEAP_SHURIKEN = "WEAP_Shuriken";    // chest room
inline constexpr const char* WEAP_BAZOOKA = "WEAP_Bazooka";      // chest room
inline constexpr const char* WEAP_BLASTER = "WEAP_Blaster";      // boss loot

// Paint colours (the colour palette).
inline constexpr const char* COLOR_BLACK = "Color_Black";    // always unlocked
inline constexpr const char* COLOR_WHITE = "Color_White";    // 150 coins
inline constexpr const char* COLOR_RED = "Color_Red";        // free from the start (coins, price 0)
inline constexpr const char* COLOR_BLUE = "Color_Blue";      // free from the start (coins, price 0)
inline constexpr const char* COLOR_YELLOW = "Color_Yellow";  // 300 coins
inline constexpr const char* COLOR_GREEN = "Color_Green";    // free from the start (coins, price 0)
inline constexpr const char* COLOR_ORANGE = "Color_Orange";  // 450 coins
inline constexpr const char* COLOR_PINK = "Color_Pink";      // one rewarded video
inline constexpr const char* COLOR_PURPLE = "Color_Purple";  // chest room
inline constexpr const char* COLOR_CYAN = "Color_Cyan";      // chest room
inline constexpr const char* COLOR_LIME = "Color_Lime";      // chest room
inline constexpr const char* COLOR_GOLD = "Color_Gold";      // boss loot

inline constexpr std::array<const char*, 10> kWeapons = {
    WEAP_SWORD,   WEAP_PISTOL,  WEAP_AXE,      WEAP_HAMMER,  WEAP_SPEAR,
    WEAP_BOOMERANG, WEAP_SHOTGUN, WEAP_SHURIKEN, WEAP_BAZOOKA, WEAP_BLASTER};

inline constexpr std::array<const char*, 12> kColors = {
    COLOR_BLACK,  COLOR_WHITE,  COLOR_RED,    COLOR_BLUE, COLOR_YELLOW, COLOR_GREEN,
    COLOR_ORANGE, COLOR_PINK,   COLOR_PURPLE, COLOR_CYAN, COLOR_LIME,   COLOR_GOLD};

namespace detail {
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}
}  // namespace detail

// True when the name has the form of a weapon's name (begins with WEAP, any letter case).
inline bool IsWeaponName(std::string_view name) { return detail::StartsWithNoCase(name, "WEAP"); }
// True when the name has the form of a colour's name (begins with COL, any letter case).
inline bool IsColorName(std::string_view name) { return detail::StartsWithNoCase(name, "COL"); }

// True when the name is one of the shop's items.
inline bool IsKnownItem(std::string_view name) {
  auto eq = [&](const char* n) { return name == n; };
  return std::any_of(kWeapons.begin(), kWeapons.end(), eq) || std::any_of(kColors.begin(), kColors.end(), eq);
}

}  // namespace ib::items
