#pragma once
// The coin side of the boss loot: the panel showing the loot's coins. When the player takes
// the loot, the coins fly from here (its coin picture goes, the flying coins take its place).

#include "meta/ICoinsButton.h"
#include "platform/core/Component.h"

namespace ib {

class LootButtonController : public Component, public ICoinsButton {
  IB_COMPONENT(LootButtonController)
 public:
  // The coins to pay, set by the loot screen.
  int totalMoney = 0;
  // The coin picture, hidden when the coins set off.
  Ref<Node> moneyPosition;

  void Fields(FieldVisitor& v) override;

  Node* GetCoinPosition() override;
  int GetCurrency() override;
  void DisableButton() override;
};

}  // namespace ib
