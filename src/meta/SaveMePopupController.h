#pragma once
// The second chance offered when the hero falls and a rewarded video is ready: the hero is
// hidden and the offer counts down from `countdown` seconds. Watching the video brings the hero
// back where it fell. The `minTimesToSkip`-th showing in one attempt at a level turns the offer
// into a skip-level offer for the rest of the attempt ("SKIP LEVEL", in the skip colours): its
// video moves straight on to the next level. When the countdown runs out (or the close button
// is pressed) the level is lost.
//
// The video button asks for one video at a time: a second press while it plays does nothing.
// A video closed before its end gives nothing, and the countdown goes on with the time it had
// left. The counters live with the scene, so every attempt starts with the save-me offer.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Image;
class Text;

class SaveMePopupController : public Component {
  IB_COMPONENT(SaveMePopupController)
 public:
  SaveMePopupController();
  ~SaveMePopupController() override;

  Ref<Text> tittleText;
  Ref<Text> countdownText;
  int countdown = 5;
  float currentTime = 0.0f;
  bool activeCountdown = true;
  Ref<Image> tittleBackgroundImage;
  Ref<Image> mainBackgroundImage;
  Ref<Image> dotsCircleImage;
  glm::vec4 skipTittleColor{0.2f, 0.55f, 0.95f, 1.0f};
  glm::vec4 skipmainBGColor{0.85f, 0.93f, 1.0f, 1.0f};
  glm::vec4 skipDotsCircleColor{0.2f, 0.55f, 0.95f, 1.0f};
  // Showings since the last switch to skip mode.
  int currentShowtime = 0;
  int minTimesToSkip = 2;
  bool isSkipGameMode = false;

  void Fields(FieldVisitor& v) override;
  // The offer shows: the countdown starts afresh; the showing that switches to skip mode does.
  void OnEnable() override;
  // The countdown runs in game time; at zero the offer closes and the level is lost.
  void Update() override;

  // The video button: asks for the rewarded video, when one is ready and none is playing.
  void OnViewVideoPress();
  // Closes the offer and loses the level.
  void ClosePopup();
  // The ad service's answer to the video.
  void OnViewVideo(bool success);

  // A video asked by the button is playing.
  bool watchingVideo() const { return watchingVideo_; }

 private:
  void ShowCountdown();
  bool watchingVideo_ = false;
};

}  // namespace ib
