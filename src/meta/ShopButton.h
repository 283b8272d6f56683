#pragma once
// One shop item: a button of the weapon strip or of the colour palette. An unlocked item is put
// to use when pressed; a locked one tries its own rule: coins (a colour), rewarded videos, or
// nothing for the items won on the reward screens (chests, item progress, boss loot), whose
// label says where they are won. Its state is rebuilt from the per-item preference keys each
// time the scene loads; an item unlocked elsewhere greets the player once with a new-item badge
// and pulls its strip to it.
//
// A purchase takes the coins and stores the unlock in one preference batch, so a kill at any
// moment leaves either both or neither. A video press while that video runs does nothing.

#include <string>

#include <glm/glm.hpp>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib {

class IFocusableShop;

class ShopButton : public Component {
  IB_COMPONENT(ShopButton)
 public:
  std::string itemName;
  Unlock_Type unlockMethod = Unlock_Type::MONEY;
  int price = 0;
  int videosToUnlock = 0;
  bool isLocked = true;
  Ref<Node> lockImage;
  Ref<Text> priceText;
  int seenVideos = 0;
  std::string unlockReasonText;
  Ref<Node> notification;
  bool highlightLackOfMoneyAnimation = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  // The strip that holds the button (found among its ancestors at start).
  IFocusableShop* selfShop() const { return selfShop_; }
  // The press: put to use, or try to unlock.
  void TryUseOrBuy();
  // Unlocks the item (paid in coins unless free) and puts it to use.
  void Unlock(bool isFree);
  // The node showing the item (the button's first child).
  Node* GetIcon() const;
  // The button's own background node.
  Node* GetSelfIcon() const { return node(); }
  // Reads the lock key; a locked meta item also sets up its "won elsewhere" look.
  bool CheckIfLocked();
  // Won on the reward screens, not in the shop.
  bool ComesFromMeta() const;
  // Declined on a reward screen.
  bool IsInPassedItemsList() const;
  // The answer of a rewarded video watched for this item.
  void OnSeenRewardedVideo(bool success);
  // Flashes the price label red and stretches it (too few coins).
  void HighightLackOfMoney();
  // True while a video for this item runs.
  bool showingRewardedVideo() const { return showingRewardedVideo_; }
  virtual bool IsWeapon() const { return false; }

 protected:
  virtual void SetupByType() {}
  virtual void SetLockImage() {}
  virtual void SelectItem() {}
  // Runs at start after the shared part, before the label and lock badge are set.
  virtual void SetupKind() {}
  // The look of the item once unlocked by the shop (the badge and label go away).
  virtual void ShowUnlocked();
  void ShowPriceLabel();
  void RequestVideo();
  void ShowNewBadge(const TemplateRef& badge);

  IFocusableShop* selfShop_ = nullptr;
  bool showingRewardedVideo_ = false;
  int listener_ = 0;
};

}  // namespace ib
