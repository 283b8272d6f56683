#pragma once
// The shop's unlock rules as plain functions of what is stored and shown, so they are tested
// without an engine: whether an item is locked, what its label reads, whether its new-item
// badge shows, what a press does, and the per-item preference keys.

#include <string>

#include "flow/GameTypes.h"

namespace ib::shop {

// The per-item preference keys: a prefix followed directly by the item name.
std::string LockedKey(const std::string& item);            // "IsItemLocked" + name, 1 while locked
std::string RecentlyUnlockedKey(const std::string& item);  // "RecentlyUnlocked" + name
std::string BlockNotificationKey(const std::string& item); // "BlockNotification" + name
std::string SeenVideosKey(const std::string& item);        // "SeenVideos_" + name
std::string PassedItemKey(const std::string& item);        // "PassedItem_" + name, "Yes" when declined

// The meta kinds are won on the reward screens and cannot be bought.
bool ComesFromMeta(Unlock_Type kind);

// Locked while the lock key reads 1, except a free coin item, which is never locked.
bool IsLocked(Unlock_Type kind, int price, int storedLock);

// The label of a locked video item: "Free!" for a one-video item, else the videos still to
// watch followed by " left".
std::string VideoLabel(int videosToUnlock, int seenVideos);

// The new-item badge shows for an item unlocked elsewhere (a chest, a reward screen): not by
// the shop itself, its lock key stored as 0, and the badge not yet shown.
bool ShowsNewBadge(bool blockNotification, bool lockKeyPresent, int storedLock, int recentlyUnlocked);

// A locked colour that cannot be had from the palette is left out of it: a meta colour, or a
// video colour while no video is ready.
bool HiddenFromPalette(bool locked, Unlock_Type kind, bool videoReady);

// What a press on a shop button does.
enum class PressAction { Select, RequestVideo, Buy, LackOfMoney, Nothing };
PressAction DecidePress(bool isWeapon, bool locked, Unlock_Type kind, int videosToUnlock, int price, int balance);

}  // namespace ib::shop
