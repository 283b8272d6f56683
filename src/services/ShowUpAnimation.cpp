/*
 * Slides a panel by tweening its anchored position to a target chosen from one banner flag that
 * all panels share. Movement runs the eased slide, whose completion sets alreadyMoved; until then
 * the two Adjust methods do nothing. BannerChanged stores the flag before it nudges the live
 * panels, so a slide started later reads the same state.
 */
#include "services/ShowUpAnimation.h"

#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "persistence/CustomSettings.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ShowUpAnimation);

IB_AT_STARTUP(RegisterShowUpAnimationCalls) {
  RegisterMethod<ShowUpAnimation>("Movement", &ShowUpAnimation::Movement);
  RegisterMethod<ShowUpAnimation>("AdjustWithBanner", &ShowUpAnimation::AdjustWithBanner);
  RegisterMethod<ShowUpAnimation>("AdjustWithoutBanner", &ShowUpAnimation::AdjustWithoutBanner);
}

bool ShowUpAnimation::bannerDisplayed = false;

void ShowUpAnimation::BannerChanged(bool displayed) {
  bannerDisplayed = displayed;
  Engine* e = Engine::Running();
  // The flag is stored by now, so a change made while no engine runs still counts for a later
  // Movement. With the SDK disabled no panel is nudged.
  if (!e || CustomSettings::GameSettings::Get().disableVorlundSDK) return;
  for (ShowUpAnimation* panel : e->FindObjectsOfType<ShowUpAnimation>(false)) {
    if (displayed) {
      panel->AdjustWithBanner();
    } else {
      panel->AdjustWithoutBanner();
    }
  }
}

void ShowUpAnimation::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("initialPosition", initialPosition);
  v.Field("finalPosition", finalPosition);
  v.Field("finalPositionWithBanner", finalPositionWithBanner);
  v.Field("animCurve", animCurve);
  v.Field("animTime", animTime);
  v.Field("OnAnimationComplete", OnAnimationComplete);
  v.Field("startWhenEnabled", startWhenEnabled);
  v.Field("alreadyMoved", alreadyMoved);
}

void ShowUpAnimation::OnEnable() {
  if (startWhenEnabled) Movement();
}

void ShowUpAnimation::MoveTo(glm::vec2 place, float seconds, bool eased) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Tween t = DOAnchorPos(rt, place, seconds);
  if (eased) t.SetEase(animCurve);
  // A banner nudge ends here: only the eased slide invokes OnAnimationComplete and reports the
  // setup as complete.
  if (!eased) return;
  // The callback runs when the slide ends, and the panel may be gone by then, so it holds a Ref
  // and tests it.
  Ref<ShowUpAnimation> self(this);
  t.OnComplete([self] {
    if (!self) return;
    self->OnAnimationComplete.Invoke();
    GameManager* gm = GameManager::get();
    if (gm && gm->uIManager) gm->uIManager->initialSetupComplete = true;
    self->alreadyMoved = true;
  });
}

void ShowUpAnimation::Movement() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  // Back to the start first, so a panel that is enabled again replays the whole slide.
  rt->SetAnchoredPosition(initialPosition);
  const bool aboveBanner = !CustomSettings::GameSettings::Get().disableVorlundSDK && bannerDisplayed;
  MoveTo(aboveBanner ? finalPositionWithBanner : finalPosition, animTime, true);
}

void ShowUpAnimation::AdjustWithBanner() {
  if (alreadyMoved) MoveTo(finalPositionWithBanner, 0.15f, false);
}

void ShowUpAnimation::AdjustWithoutBanner() {
  if (alreadyMoved) MoveTo(finalPosition, 0.15f, false);
}

}  // namespace ib
