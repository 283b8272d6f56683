#pragma once
// Item progress ("get it or lose it") on the win results: a bar that fills a fixed number of
// percent per won level towards the next weapon of the progression list. When a level would
// take it to 100 %, the bar fills up and a panel takes the place of the coin rewards: a video
// unlocks the weapon (and skips the next interstitial), "no thanks" loses it (the shop offers
// it for one video from then on). Either way the next weapon starts at 0 %. After the last
// weapon of the list the bar never shows again and never holds up the results.
//
// The completion is stored as soon as the level is won, and the choice, its unlock, the next
// item and the emptied bar are stored in one preference batch: a kill at any moment keeps the
// bar where the won levels left it, and a kill while the panel shows offers the item again on
// the next win. A second press while the video runs does nothing.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib {

class KeepOrLooseController : public Component {
  IB_COMPONENT(KeepOrLooseController)
 public:
  Ref<Node> progressPanel;
  Ref<Node> KeepOrLoosePanel;
  Ref<Node> getItButton;
  Ref<Node> noThanksButton;
  Ref<Button> noThanksButtonComponent;
  // The bar (filled horizontally) and where the weapon's picture shows: beside the bar and on
  // the panel.
  Ref<Image> fillImage;
  Ref<Node> backgroundImage;
  Ref<Node> rewardImage;
  float backgroundImageScale = 1.2f;
  float rewardImageScale = 2.4f;
  Ref<Text> completionText;
  int increasePerLevel = 25;
  int currentCompletion = 0;
  int currentItemIndex = 0;
  float fillingTime = 0.02f;
  float initialIncreaseDelay = 1.0f;
  bool increaseAnimationCompleted = false;
  Ease keepOrLooseAppearingEase = Ease::OutBack;
  Ease buttonAppearingEase = Ease::OutBack;
  float noThanksDelay = 2.0f;
  float keepOrLooseApparitionTime = 0.3f;
  float getItApparitionTime = 0.3f;
  float noThanksApparitionTime = 0.3f;
  Ref<Node> loaderImage;
  bool showingRewardedVideo = false;
  bool alreadyInitialized = false;
  glm::vec4 mainGrayColor{0.62f, 0.62f, 0.68f, 1.0f};
  glm::vec4 mainOutlineGrayColor{0.35f, 0.35f, 0.4f, 0.6f};
  // True while the video button can play a video (coloured, no spinner).
  bool offersVideo = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  // Advances the bar for this won level; true when this level completes the item (the panel
  // follows and the coin rewards must go).
  bool ShowRewardProgress();
  // The bar has finished its animation for this level.
  bool IsAnimationFinished() const { return increaseAnimationCompleted; }
  // Completes the item and offers it.
  void IncreaseAndShowKeepOrLooseIt();
  // The video button: asks for the video that unlocks the item.
  void ShowRewardedVideo();
  // The ad service's answer: true when the video was seen to the end.
  void RewardCallback(bool success);
  // "No thanks": the item is lost and the next level comes.
  void OnNoThanks();
  // The item in progress, or "" once the list is over.
  std::string CurrentItem() const;
  // The panel offers the item and waits for the player.
  bool offering() const { return offering_; }

 private:
  void Initialize();
  void ShowCompletion(int completion);
  int ListSize() const;
  void StoreChoice(bool won);
  void SetButtons(bool on);
  void CacheLook();
  void ApplyGrayLook();
  void RestoreLook();
  Task BarAnimation(int target);
  Task CompleteAndOffer(int target);
  Task WaitForVideo();
  bool started_ = false;
  bool offering_ = false;
  bool decided_ = false;
  bool waiting_ = false;
  std::vector<glm::vec4> textColors, imageColors, outlineColors, shadowColors;
};

}  // namespace ib
