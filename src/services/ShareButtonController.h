#pragma once
// The share panel of the win screen: from shown level 3 on it grows in, points the preview
// camera at the hero, starts the GIF and makes the share button beat (a double pulse every
// heartPeriod); earlier levels keep it hidden and record nothing.

#include "platform/core/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace ib {

class ShareButtonController : public Component {
  IB_COMPONENT(ShareButtonController)
 public:
  Ref<Node> shareButton;
  float maxHeartBeatSize = 1.2f;
  float middleHeartBeatSize = 1.1f;
  float heartPeriod = 0.5f;
  float heartBeatPartDuration = 0.01f;
  Ease heartPartEase = Ease::Linear;
  Ref<Node> currentGroundDefenderCopy;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  // Keeps the preview camera on the hero while the panel shows.
  void LateUpdate() override;
  // The share button was pressed.
  void OnShareButtonClick();
  // Developer buttons: the recorder's frames per second, and recording in a capture format.
  void SetFPS(int fps);
  void DebugShareETC2_RGBA8();
  void DebugShareETC_RGB4();
  void DebugSharePVRTC_RGB2();
  void DebugShareDXT1();
  void DebugShareRGB565();

 private:
  void ShowButton();
  Node* HeroInPlay() const;
  void FrameHero(Node* hero);
  void DebugShare(const char* format);
  Task HeartBeat(float startDelay);
  glm::vec3 panelScale_{1.0f};
  TweenSequence beat_;
  bool shown_ = false;
};

}  // namespace ib
