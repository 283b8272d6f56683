#pragma once
// The keys of the localised texts the game shows (the LocalizedText table). Text elements name
// one of these; the shipped database holds a row for each, in every language.

#include <array>

namespace ib::textkeys {

inline constexpr const char* LEVEL = "LEVEL";  // LEVEL {0}
inline constexpr const char* TAP_TO_START = "TAP_TO_START";  // TAP TO START
inline constexpr const char* DRAW_YOUR_MONSTER = "DRAW_YOUR_MONSTER";  // Draw Your Monster
inline constexpr const char* DRAW_HIM_A_BODY = "DRAW_HIM_A_BODY";  // Draw him a body
inline constexpr const char* DRAW_YOUR_WEAPON = "DRAW_YOUR_WEAPON";  // Draw Your Weapon
inline constexpr const char* PICK_A_WEAPON = "PICK_A_WEAPON";  // Or pick a weapon
inline constexpr const char* UNDO = "UNDO";  // UNDO
inline constexpr const char* ERASE = "ERASE";  // ERASE
inline constexpr const char* DONE = "DONE";  // DONE
inline constexpr const char* NEXT = "NEXT";  // NEXT
inline constexpr const char* FIGHT = "FIGHT";  // FIGHT!
inline constexpr const char* KEEP_MONSTER = "KEEP_MONSTER";  // KEEP MONSTER
inline constexpr const char* RIGGING_HINT = "RIGGING_HINT";  // Drag the markers onto the arms and legs
inline constexpr const char* BOSS_LEVEL = "BOSS_LEVEL";  // BOSS LEVEL
inline constexpr const char* BONUS_LEVEL = "BONUS_LEVEL";  // BONUS LEVEL
inline constexpr const char* MOVE_HINT = "MOVE_HINT";  // Drag to move
inline constexpr const char* INK = "INK";  // INK
inline constexpr const char* PAUSED = "PAUSED";  // PAUSED
inline constexpr const char* RESTART = "RESTART";  // RESTART
inline constexpr const char* LEVEL_COMPLETED = "LEVEL_COMPLETED";  // LEVEL COMPLETED!
inline constexpr const char* LEVEL_FAILED = "LEVEL_FAILED";  // LEVEL FAILED
inline constexpr const char* RETRY = "RETRY";  // RETRY
inline constexpr const char* CLAIM = "CLAIM";  // CLAIM
inline constexpr const char* GET = "GET";  // GET
inline constexpr const char* NO_THANKS = "NO_THANKS";  // No, thanks
inline constexpr const char* CONTINUE = "CONTINUE";  // Continue
inline constexpr const char* NEW_WEAPON = "NEW_WEAPON";  // NEW WEAPON
inline constexpr const char* GET_IT = "GET_IT";  // GET IT
inline constexpr const char* LOSE_IT = "LOSE_IT";  // LOSE IT
inline constexpr const char* OPEN_CHESTS = "OPEN_CHESTS";  // OPEN THE CHESTS
inline constexpr const char* BEST_PRIZE = "BEST_PRIZE";  // BEST PRIZE
inline constexpr const char* GET_MORE_KEYS = "GET_MORE_KEYS";  // GET 3 MORE KEYS
inline constexpr const char* SAVE_ME = "SAVE_ME";  // SAVE ME!
inline constexpr const char* SKIP_LEVEL = "SKIP_LEVEL";  // SKIP LEVEL
inline constexpr const char* REVIVE = "REVIVE";  // REVIVE
inline constexpr const char* BOSS_DEFEATED = "BOSS_DEFEATED";  // BOSS DEFEATED!
inline constexpr const char* UNLOCKED = "UNLOCKED";  // UNLOCKED!
inline constexpr const char* FREE = "FREE";  // Free!
inline constexpr const char* VIDEOS_LEFT = "VIDEOS_LEFT";  // {0} left
inline constexpr const char* NOT_ENOUGH_COINS = "NOT_ENOUGH_COINS";  // Not enough coins
inline constexpr const char* WEAPONS = "WEAPONS";  // WEAPONS
inline constexpr const char* COLORS = "COLORS";  // COLORS
inline constexpr const char* NEW = "NEW";  // NEW
inline constexpr const char* UNLOCK_IN_CHEST = "UNLOCK_IN_CHEST";  // Find it in a chest
inline constexpr const char* UNLOCK_BY_BOSS = "UNLOCK_BY_BOSS";  // Beat a boss to win it
inline constexpr const char* UNLOCK_BY_PROGRESS = "UNLOCK_BY_PROGRESS";  // Win levels to earn it
inline constexpr const char* COMBO = "COMBO";  // Combo x{0}
inline constexpr const char* LOADING = "LOADING";  // Loading...
inline constexpr const char* SHARE = "SHARE";  // SHARE
inline constexpr const char* RATE_TITLE = "RATE_TITLE";  // Do you like the game?
inline constexpr const char* RATE = "RATE";  // RATE
inline constexpr const char* LATER = "LATER";  // Later
inline constexpr const char* THANK_YOU = "THANK_YOU";  // Thank you!
inline constexpr const char* POWERUP_VELOCITY = "POWERUP_VELOCITY";  // SPEED
inline constexpr const char* POWERUP_FORCE = "POWERUP_FORCE";  // POWER
inline constexpr const char* POWERUP_TRIPLE_SHOT = "POWERUP_TRIPLE_SHOT";  // TRIPLE SHOT
inline constexpr const char* POWERUP_PIERCING_PROJECTILE = "POWERUP_PIERCING_PROJECTILE";  // PIERCING SHOT
inline constexpr const char* POWERUP_SHIELD = "POWERUP_SHIELD";  // SHIELD
inline constexpr const char* POWERUP_FIREBALLS = "POWERUP_FIREBALLS";  // FIREBALLS
inline constexpr const char* POWERUP_BOUNCING_PROJECTILE = "POWERUP_BOUNCING_PROJECTILE";  // BOUNCING SHOT
inline constexpr const char* POWERUP_SIZE = "POWERUP_SIZE";  // GIANT
inline constexpr const char* POWERUP_INVISIBILITY = "POWERUP_INVISIBILITY";  // INVISIBLE
inline constexpr const char* POWERUP_MAGNET = "POWERUP_MAGNET";  // MAGNET
inline constexpr const char* POWERUP_HEALTH = "POWERUP_HEALTH";  // HEALTH
inline constexpr const char* POWERUP_MOVE_AND_SHOOT = "POWERUP_MOVE_AND_SHOOT";  // MOVE AND SHOOT

inline constexpr const char* DRAG_MARKERS = "DRAG_MARKERS";  // Drag markers onto it
inline constexpr const char* MARKER_HEAD = "MARKER_HEAD";  // Head
inline constexpr const char* MARKER_BODY = "MARKER_BODY";  // Body
inline constexpr const char* MARKER_ARM = "MARKER_ARM";  // Arm
inline constexpr const char* MARKER_LEG = "MARKER_LEG";  // Leg
inline constexpr const char* RIGGING_TUTORIAL = "RIGGING_TUTORIAL";  // Drag a marker onto each stroke: / Head, Body, Arms and Legs. / Strokes left unmarked move with the body.
inline constexpr const char* WEAPON_SWORD = "WEAPON_SWORD";  // Sword
inline constexpr const char* WEAPON_PISTOL = "WEAPON_PISTOL";  // Pistol
inline constexpr const char* WEAPON_AXE = "WEAPON_AXE";  // Axe
inline constexpr const char* WEAPON_HAMMER = "WEAPON_HAMMER";  // Hammer
inline constexpr const char* WEAPON_SPEAR = "WEAPON_SPEAR";  // Spear
inline constexpr const char* WEAPON_BOOMERANG = "WEAPON_BOOMERANG";  // Boomerang
inline constexpr const char* WEAPON_SHOTGUN = "WEAPON_SHOTGUN";  // Shotgun
inline constexpr const char* WEAPON_SHURIKEN = "WEAPON_SHURIKEN";  // Shuriken
inline constexpr const char* WEAPON_BAZOOKA = "WEAPON_BAZOOKA";  // Bazooka
inline constexpr const char* WEAPON_BLASTER = "WEAPON_BLASTER";  // Blaster
inline constexpr const char* LEVEL_PRIZE = "LEVEL_PRIZE";  // Level prize
inline constexpr const char* IN_CHESTS = "IN_CHESTS";  // In chests
inline constexpr const char* BOSS_LOOT = "BOSS_LOOT";  // Boss loot
inline constexpr const char* KEEP_BUTTON = "KEEP_BUTTON";  // ♥ KEEP
inline constexpr const char* DONE_BUTTON = "DONE_BUTTON";  // DONE ✔
inline constexpr const char* WEAPON_BUTTON = "WEAPON_BUTTON";  // WEAPON ▶
inline constexpr const char* PLAY_BUTTON = "PLAY_BUTTON";  // PLAY ▶
inline constexpr const char* TAGLINE = "TAGLINE";  // Draw your hero. Send it in.
inline constexpr const char* CHEST_ROOM = "CHEST_ROOM";  // CHEST ROOM
inline constexpr const char* MORE_KEYS = "MORE_KEYS";  // +3 KEYS
inline constexpr const char* NEW_ITEM = "NEW_ITEM";  // NEW ITEM!
inline constexpr const char* RETRY_BUTTON = "RETRY_BUTTON";  // RETRY ↻
inline constexpr const char* SWIPE_TO_MOVE = "SWIPE_TO_MOVE";  // SWIPE TO MOVE
inline constexpr const char* RESUME_BUTTON = "RESUME_BUTTON";  // RESUME ▶
inline constexpr const char* RESTART_BUTTON = "RESTART_BUTTON";  // RESTART ↻
inline constexpr const char* SETTINGS_BUTTON = "SETTINGS_BUTTON";  // SETTINGS ⚙
inline constexpr const char* WATCH_VIDEO = "WATCH_VIDEO";  // WATCH VIDEO
inline constexpr const char* NO_VIDEO = "NO_VIDEO";  // NO VIDEO RIGHT NOW
inline constexpr const char* SETTINGS = "SETTINGS";  // SETTINGS
inline constexpr const char* LANGUAGE = "LANGUAGE";  // LANGUAGE
inline constexpr const char* MUSIC = "MUSIC";  // MUSIC
inline constexpr const char* EFFECTS = "EFFECTS";  // EFFECTS
inline constexpr const char* SOUND_ON = "SOUND_ON";  // ON
inline constexpr const char* SOUND_OFF = "SOUND_OFF";  // OFF
inline constexpr const char* BACK = "BACK";  // BACK ◀
inline constexpr const char* ITEM_PROGRESS_HINT = "ITEM_PROGRESS_HINT";  // Watch a video to keep it, or lose it for good
inline constexpr const char* BOSS_LOOT_HINT = "BOSS_LOOT_HINT";  // The boss dropped it: watch a video to take it
inline constexpr const char* RATE_US = "RATE_US";  // RATE US!

inline constexpr std::array<const char*, 109> kAll = {
    LEVEL,
    TAP_TO_START,
    DRAW_YOUR_MONSTER,
    DRAW_HIM_A_BODY,
    DRAW_YOUR_WEAPON,
    PICK_A_WEAPON,
    UNDO,
    ERASE,
    DONE,
    NEXT,
    FIGHT,
    KEEP_MONSTER,
    RIGGING_HINT,
    BOSS_LEVEL,
    BONUS_LEVEL,
    MOVE_HINT,
    INK,
    PAUSED,
    RESTART,
    LEVEL_COMPLETED,
    LEVEL_FAILED,
    RETRY,
    CLAIM,
    GET,
    NO_THANKS,
    CONTINUE,
    NEW_WEAPON,
    GET_IT,
    LOSE_IT,
    OPEN_CHESTS,
    BEST_PRIZE,
    GET_MORE_KEYS,
    SAVE_ME,
    SKIP_LEVEL,
    REVIVE,
    BOSS_DEFEATED,
    UNLOCKED,
    FREE,
    VIDEOS_LEFT,
    NOT_ENOUGH_COINS,
    WEAPONS,
    COLORS,
    NEW,
    UNLOCK_IN_CHEST,
    UNLOCK_BY_BOSS,
    UNLOCK_BY_PROGRESS,
    COMBO,
    LOADING,
    SHARE,
    RATE_TITLE,
    RATE,
    LATER,
    THANK_YOU,
    POWERUP_VELOCITY,
    POWERUP_FORCE,
    POWERUP_TRIPLE_SHOT,
    POWERUP_PIERCING_PROJECTILE,
    POWERUP_SHIELD,
    POWERUP_FIREBALLS,
    POWERUP_BOUNCING_PROJECTILE,
    POWERUP_SIZE,
    POWERUP_INVISIBILITY,
    POWERUP_MAGNET,
    POWERUP_HEALTH,
    POWERUP_MOVE_AND_SHOOT,
    DRAG_MARKERS,
    MARKER_HEAD,
    MARKER_BODY,
    MARKER_ARM,
    MARKER_LEG,
    RIGGING_TUTORIAL,
    WEAPON_SWORD,
    WEAPON_PISTOL,
    WEAPON_AXE,
    WEAPON_HAMMER,
    WEAPON_SPEAR,
    WEAPON_BOOMERANG,
    WEAPON_SHOTGUN,
    WEAPON_SHURIKEN,
    WEAPON_BAZOOKA,
    WEAPON_BLASTER,
    LEVEL_PRIZE,
    IN_CHESTS,
    BOSS_LOOT,
    KEEP_BUTTON,
    DONE_BUTTON,
    WEAPON_BUTTON,
    PLAY_BUTTON,
    TAGLINE,
    CHEST_ROOM,
    MORE_KEYS,
    NEW_ITEM,
    RETRY_BUTTON,
    SWIPE_TO_MOVE,
    RESUME_BUTTON,
    RESTART_BUTTON,
    SETTINGS_BUTTON,
    WATCH_VIDEO,
    NO_VIDEO,
    SETTINGS,
    LANGUAGE,
    MUSIC,
    EFFECTS,
    SOUND_ON,
    SOUND_OFF,
    BACK,
    ITEM_PROGRESS_HINT,
    BOSS_LOOT_HINT,
    RATE_US,
};

}  // namespace ib::textkeys
