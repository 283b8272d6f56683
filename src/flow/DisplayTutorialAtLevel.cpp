#include "flow/DisplayTutorialAtLevel.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(DisplayTutorialAtLevel);

IB_AT_STARTUP(RegisterDisplayTutorialAtLevelCalls) {
  RegisterMethod<DisplayTutorialAtLevel>("Show", &DisplayTutorialAtLevel::Show);
}

DisplayTutorialAtLevel::DisplayTutorialAtLevel() = default;
DisplayTutorialAtLevel::~DisplayTutorialAtLevel() = default;

void DisplayTutorialAtLevel::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("level", level);
  v.Field("displayingTuto", displayingTuto);
  v.Field("cButton", cButton);
  v.Field("unlockParticles", unlockParticles);
  v.Field("onUnlock", onUnlock);
}

void DisplayTutorialAtLevel::Start() {
  GameManager* gm = GameManager::get();
  if (!displayingTuto && gm && gm->currentFakeLevelIndex == level) Show();
}

void DisplayTutorialAtLevel::Show() {
  if (displayingTuto) return;
  displayingTuto = true;
  StartSequence(Gift());
}

Task DisplayTutorialAtLevel::Gift() {
  co_await Wait(0.75f);
  if (cButton) DOShakeScale(cButton.get(), 0.75f, 1.0f, 20, 90.0f, true);
  co_await Wait(0.75f);
  if (unlockParticles) unlockParticles->Play();
  onUnlock.Invoke();
}

}  // namespace ib
