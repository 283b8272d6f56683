/*
 * Pays out through the ICoinsButton calls: the amount is totalMoney as it stands, and the coins
 * start from this component's own node.
 */
#include "meta/LootButtonController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"

namespace ib {

IB_REGISTER_COMPONENT(LootButtonController);

void LootButtonController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("totalMoney", totalMoney);
  v.Field("moneyPosition", moneyPosition);
}

Node* LootButtonController::GetCoinPosition() {
  // Asking for the position also hides the picture, so call it only when the coins leave.
  if (moneyPosition) moneyPosition->SetActive(false);
  return node();
}

int LootButtonController::GetCurrency() { return totalMoney; }

void LootButtonController::DisableButton() {
  for (Button* b : node()->GetComponentsInChildren<Button>(true)) b->SetInteractable(false);
}

}  // namespace ib
