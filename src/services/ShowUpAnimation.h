#pragma once
// Slides a screen panel (the draw zone, say) from its start to its place, and keeps it clear of
// the advertising banner: while a banner shows, the panel's place is finalPositionWithBanner.
// Banner changes before the first slide has finished are ignored; the slide itself picks the
// right place.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/EaseCurve.h"

namespace ib {

class ShowUpAnimation : public Component {
  IB_COMPONENT(ShowUpAnimation)
 public:
  glm::vec2 initialPosition{0.0f};
  glm::vec2 finalPosition{0.0f};
  glm::vec2 finalPositionWithBanner{0.0f};
  EaseCurve animCurve;
  float animTime = 0.65f;
  Event<> OnAnimationComplete;
  bool startWhenEnabled = false;
  bool alreadyMoved = false;

  // Whether the advertising banner is on the screen; whoever shows or hides it tells every
  // panel through BannerChanged.
  static bool bannerDisplayed;
  // The banner appeared (true) or went (false): every live panel moves out of its way.
  static void BannerChanged(bool displayed);

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;

  // Slides the panel from its start to its place.
  void Movement();
  // Moves a panel already in place above the banner.
  void AdjustWithBanner();
  // Moves a panel already in place back down where no banner is.
  void AdjustWithoutBanner();

 private:
  void MoveTo(glm::vec2 place, float seconds, bool eased);
};

}  // namespace ib
