/*
 * Answers the shop's questions from the values passed in, reading no store itself. The result of
 * IsLocked is meant to be handed on as the locked argument of HiddenFromPalette and DecidePress.
 */
#include "meta/ShopRules.h"

namespace ib::shop {

std::string LockedKey(const std::string& item) { return "IsItemLocked" + item; }
std::string RecentlyUnlockedKey(const std::string& item) { return "RecentlyUnlocked" + item; }
std::string BlockNotificationKey(const std::string& item) { return "BlockNotification" + item; }
std::string SeenVideosKey(const std::string& item) { return "SeenVideos_" + item; }
std::string PassedItemKey(const std::string& item) { return "PassedItem_" + item; }

bool ComesFromMeta(Unlock_Type kind) {
  return kind == Unlock_Type::BOSS || kind == Unlock_Type::PROGRESSION || kind == Unlock_Type::CHEST;
}

bool IsLocked(Unlock_Type kind, int price, int storedLock) {
  // The price matters for coin items alone: a video item with price 0 and a stored 1 stays locked.
  if (kind == Unlock_Type::MONEY) return storedLock == 1 && price != 0;
  return storedLock == 1;
}

std::string VideoLabel(int videosToUnlock, int seenVideos) {
  // The test is on the total, not on what remains: three videos with two seen reads "1 left".
  if (videosToUnlock == 1) return "Free!";
  return std::to_string(videosToUnlock - seenVideos) + " left";
}

bool ShowsNewBadge(bool blockNotification, bool lockKeyPresent, int storedLock, int recentlyUnlocked) {
  return !blockNotification && lockKeyPresent && storedLock == 0 && recentlyUnlocked == 1;
}

bool HiddenFromPalette(bool locked, Unlock_Type kind, bool videoReady) {
  if (!locked) return false;
  return ComesFromMeta(kind) || (kind == Unlock_Type::VIDEO && !videoReady);
}

PressAction DecidePress(bool isWeapon, bool locked, Unlock_Type kind, int videosToUnlock, int price, int balance) {
  if (!locked) return PressAction::Select;
  if (isWeapon) {
    // A locked weapon priced in coins ignores the press, whatever the balance.
    return kind == Unlock_Type::VIDEO && videosToUnlock >= 1 ? PressAction::RequestVideo : PressAction::Nothing;
  }
  // For a colour the video count comes before the kind, so a coin colour that also has a video
  // count asks for a video and its price is not looked at.
  if (videosToUnlock > 0) return PressAction::RequestVideo;
  if (kind != Unlock_Type::MONEY) return PressAction::Nothing;
  // A balance equal to the price is enough to buy.
  return balance < price ? PressAction::LackOfMoney : PressAction::Buy;
}

}  // namespace ib::shop
