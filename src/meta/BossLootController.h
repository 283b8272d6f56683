#pragma once
// The boss loot screen, opened half a second after the boss falls. It shows the boss's loot
// (a weapon, a colour or a sum of coins) with a video to take it and a "no thanks". The boss
// level is won when the screen closes:
//   - the weapon or colour taken by video: it is unlocked and the level is won;
//   - the coins taken by video: the level is won and the coins fly from the loot to the
//     counter, after which the next level comes (the win results are skipped);
//   - "no thanks": an item is marked declined (the shop offers it for one video) and the level
//     is won.
// A layout without loot, or whose item the player owns already, skips the screen. A loot that
// names no shop item is reported once and gives coins instead: a boss never leaves nothing.
// While no video is ready the video button is grey with a spinner, and "no thanks" always
// leads out. A second press while a video runs does nothing; a failed video leaves the screen
// open.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "meta/LootButtonController.h"
#include "meta/ShopButton.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ib {

class BossLootController : public Component {
  IB_COMPONENT(BossLootController)
 public:
  // Where the item's picture goes (the weapon's icon, the colour's swatch).
  Ref<Node> itemIcon;
  float itemIconScale = 2.2f;
  Ref<Text> lootQuantityText;
  Ref<Button> getItButton;
  Ref<Button> noThanksButton;
  Ref<LootButtonController> lootButton;
  Ref<Node> loaderIcon;
  // The item of an item loot, if any.
  Ref<ShopButton> unlockingWeapon;
  std::string lootItemName;
  bool lootIsMoney = false;
  int lootingReward = 0;
  // The coins a loot that names no shop item gives instead.
  int fallbackCoins = 150;
  float appearTime = 0.4f;
  glm::vec4 mainGrayColor{0.62f, 0.62f, 0.68f, 1.0f};
  glm::vec4 mainOutlineGrayColor{0.35f, 0.35f, 0.4f, 0.6f};
  // True while the get-it button can play a video (coloured, no spinner).
  bool offersVideo = false;
  // True while a press waits for its video.
  bool showingRewardedVideo = false;

  void Fields(FieldVisitor& v) override;

  // Reads the level's loot and shows the screen, or wins the level at once when there is
  // nothing to offer.
  void SetupAndShow();
  // The video button: asks for the video that takes the loot.
  void OnGetItButtonPress();
  // "No thanks": the loot is declined and the level won.
  void OnNoThanksPress();
  // The ad service's answer: true when the video was seen to the end.
  void OnComeFromReward(bool success);
  // Hides the screen and wins the level.
  void CloseAndContinue();
  // The screen is up and waiting for the player.
  bool showing() const { return showing_; }

 private:
  void CacheLook();
  void ApplyGrayLook();
  void RestoreLook();
  Task WaitForVideo();
  bool showing_ = false;
  bool closed_ = false;
  bool bound_ = false;
  glm::vec3 restScale_{1.0f};
  bool restScaleKnown_ = false;
  std::vector<glm::vec4> textColors, imageColors, outlineColors, shadowColors;
};

}  // namespace ib
