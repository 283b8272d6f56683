/*
 * Sets the button up on its first enable, reveals it with a delayed fade and supplies the amount
 * and start point when coins are claimed. Two flags guard this: setUp_ keeps a later enable from
 * adding a second listener, and disabled_, once set by DisableButton, stays set, so later presses
 * do nothing.
 */
#include "meta/NoThanksController.h"

#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(NoThanksController);

NoThanksController::NoThanksController() = default;
NoThanksController::~NoThanksController() = default;

void NoThanksController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("moneyText", moneyText);
  v.Field("totalMoney", totalMoney);
  v.Field("fadeTime", fadeTime);
  v.Field("delay", delay);
  v.Field("coinPlaceholder", coinPlaceholder);
  v.Field("button", button);
}

void NoThanksController::OnEnable() {
  if (setUp_) return;
  setUp_ = true;
  if (GameManager* gm = GameManager::get(); gm && gm->currentLevel) totalMoney = gm->currentLevel->levelReward;
  if (moneyText) moneyText->SetText(std::to_string(totalMoney).insert(0, 1, '+'));
  auto fadeIn = [this](Graphic* g) {
    // Each graphic returns to the alpha it had before, so one drawn at 0.5 ends at 0.5 and not at
    // 1.
    const float alpha = g->alpha();
    g->SetAlpha(0.0f);
    DOFade(g, alpha, fadeTime).SetDelay(delay);
  };
  for (Image* i : node()->GetComponentsInChildren<Image>(true)) fadeIn(i);
  for (Text* t : node()->GetComponentsInChildren<Text>(true)) fadeIn(t);
  if (!button) button = node()->GetComponentInChildren<Button>(true);
  if (!button) {
    Log::Warning("(NoThanksController) no button under " + node()->name());
    return;
  }
  // The listener tests this Ref before the call, so it does not rely on a bare pointer to the
  // component.
  Ref<NoThanksController> self(this);
  button->onClick.AddListener([self] {
    if (self) self->OnPress();
  });
  button->SetInteractable(false);
  StartSequence(EnableLater());
}

Task NoThanksController::EnableLater() {
  co_await Wait(delay);
  // Another button may claim the coins during the wait; without the disabled_ test this timer
  // would switch the button back on.
  if (button && !disabled_) button->SetInteractable(true);
}

void NoThanksController::OnPress() {
  if (disabled_) return;
  GameManager* gm = GameManager::get();
  if (gm && gm->uIManager) {
    gm->uIManager->ClaimCoins(this);
  } else {
    Log::Warning("(NoThanksController) no screen flow to pay the reward");
  }
}

Node* NoThanksController::GetCoinPosition() { return coinPlaceholder ? coinPlaceholder.get() : node(); }

int NoThanksController::GetCurrency() { return totalMoney; }

void NoThanksController::DisableButton() {
  disabled_ = true;
  if (button) button->SetInteractable(false);
}

}  // namespace ib
