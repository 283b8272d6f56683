#pragma once
// The large reward button of the win screen: watch a rewarded video and take the level's coin
// reward times the level's multiplier. It shows "x3" and "+60" (multiplier 3, reward 20), a
// needle that sweeps over its gauge, and beats like a heart every couple of seconds. A
// multiplier of 4 gives it the medium look (special levels), 5 and more the large look (bonus
// levels). While no video can be shown it is grey with a spinner, and it colours itself again
// once one is ready. The coin pictures are coloured through their tint, so the looks give them
// back their own colours where a white tint would mean "untinted".
//
// A press asks the ad service for a video; a second press while that video runs does nothing.
// The answer comes back through RewardCallback: a seen video claims the coins through the
// screen flow (which switches every reward button off and flies the coins), a video closed
// early pays nothing and leaves the button as it was. A press while no video is ready says
// so on the button ("NO VIDEO RIGHT NOW") and leaves it usable. With the publisher's services
// switched off (the game settings) or in the editor a press pays at once.

#include <vector>

#include <glm/glm.hpp>

#include "meta/ICoinsButton.h"
#include "platform/core/Component.h"
#include "platform/render/UiDrawList.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"

namespace ib {

class Image;
class Text;

class RewardMultiplierController : public Component, public ICoinsButton {
  IB_COMPONENT(RewardMultiplierController)
 public:
  RewardMultiplierController();
  ~RewardMultiplierController() override;

  Ref<Text> multiplierText;
  Ref<Text> multiplierTextGet;
  Ref<Text> rewardText;
  Ref<Image> multiplierImage;
  Ref<Node> loaderIcon;
  Ref<Image> videoIcon;
  Ref<Image> upMultiplierPanel;
  Ref<Node> coins;
  Ref<Node> coinsMountain;
  Ref<Node> alternativeTextGetTransform;
  // The needle that sweeps to and fro over the gauge, its half swing (degrees) and one sweep's time.
  Ref<Node> needle;
  float needleSweep = 50.0f;
  float needleSweepTime = 0.9f;
  // The notice that no video can be shown now, and how long it stays.
  Ref<Node> noVideoNotice;
  float noVideoTime = 2.0f;
  std::string multiplierTextInit;
  int rewardMultiplier = 3;
  int reward = 127;
  Ref<Node> coinPlaceholder;
  float apparitionTime = 0.3f;
  EaseCurve apparitionFunction;
  EaseCurve opacityApparitionFunction;
  float heartBeatPeriod = 2.0f;
  float maxHeartBeatSize = 1.0f;
  float middleHeartBeatSize = 0.8f;
  float heartBeatPartDuration = 0.2f;
  Ease heartPartEase = Ease::OutQuad;
  bool showingRewardedVideo = false;
  // The medium look (multiplier 4).
  glm::vec4 middleMultiplierColor{1.0f, 0.55f, 0.1f, 1.0f};
  glm::vec4 middleMutliplierShadowColor{0.55f, 0.25f, 0.0f, 0.6f};
  glm::vec4 middleMultiplierHighlightColor{1.0f};
  // The large look (multiplier 5 and more).
  Ref<Node> targetTextTransform;
  SpriteShape multiplySprite = SpriteShape::Star;
  Ref<Node> shynny;
  glm::vec4 largeMultiplierShadowColor{0.5f, 0.1f, 0.45f, 0.6f};
  glm::vec4 colorDetails{0.85f, 0.2f, 0.75f, 1.0f};
  glm::vec4 largMultiplierVideoSpriteColor{1.0f, 0.85f, 0.2f, 1.0f};
  glm::vec4 largeMultiplierHighlightedColor{1.0f};
  Ref<Node> rewardTextNewTransform;
  // The grey look of a button that cannot show a video now.
  glm::vec4 mainGrayColor{0.62f, 0.62f, 0.68f, 1.0f};
  glm::vec4 mainDetailsGrayColor{0.78f, 0.78f, 0.82f, 1.0f};
  glm::vec4 mainOutlineGrayColor{0.35f, 0.35f, 0.4f, 0.6f};
  // True while the button shows it can play a video (coloured, no spinner).
  bool offersVideo = false;

  void Fields(FieldVisitor& v) override;
  // Sets itself up the first time its node shows.
  void OnEnable() override;

  // A press on the button: asks for the video.
  void ShowRewardedVideo();
  // The ad service's answer: true when the video was seen to the end.
  void RewardCallback(bool success);

  Node* GetCoinPosition() override;
  int GetCurrency() override;
  void DisableButton() override;

 private:
  void Setup();
  void ShowButton();
  void ApplyDefaultLook();
  void ApplyMediumLook();
  void ApplyLargeLook();
  void ApplyGrayLook();
  void UntintCoins();
  void ApplyLookOfMultiplier();
  void WaitForVideo();
  Task WaitForVideoSequence();
  Task HeartBeat();
  Task NoVideoNotice();
  static bool VideoReady();
  bool setUp_ = false;
  bool waiting_ = false;
  bool disabled_ = false;
  std::vector<glm::vec4> textColors, imageColors, outlineColors, shadowColors;
  SpriteShape cachedMultiplierSprite = SpriteShape::Circle;
  bool cached_ = false;
};

}  // namespace ib
