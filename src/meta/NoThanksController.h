#pragma once
// The modest button under the multiplier on the win screen: it takes the level's plain coin
// reward ("+20"). It stays invisible and unpressable for `delay` seconds after it shows, so the
// player looks at the multiplier first, then fades in over `fadeTime` and can be pressed. A
// press claims the coins through the screen flow, which switches every reward button off.

#include "meta/ICoinsButton.h"
#include "platform/core/Component.h"

namespace ib {

class Button;
class Text;

class NoThanksController : public Component, public ICoinsButton {
  IB_COMPONENT(NoThanksController)
 public:
  NoThanksController();
  ~NoThanksController() override;

  Ref<Text> moneyText;
  int totalMoney = 0;
  float fadeTime = 0.4f;
  float delay = 3.0f;
  Ref<Node> coinPlaceholder;
  // The button under the node, found at setup.
  Ref<Button> button;

  void Fields(FieldVisitor& v) override;
  // Sets itself up the first time its node shows.
  void OnEnable() override;

  // The press: the plain reward is claimed.
  void OnPress();

  Node* GetCoinPosition() override;
  int GetCurrency() override;
  void DisableButton() override;

 private:
  Task EnableLater();
  bool setUp_ = false;
  bool disabled_ = false;
};

}  // namespace ib
