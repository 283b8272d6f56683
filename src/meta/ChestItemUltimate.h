#pragma once
// One chest of the chest room. Pressed while closed, it asks the room to spend a key on it;
// the room then shows it open with its prize: coins (which fly from it to the counter), a
// weapon's icon or a colour.

#include <glm/glm.hpp>

#include "meta/ICoinsButton.h"
#include "platform/core/Component.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib {


class ChestItemUltimate : public Component, public ICoinsButton {
  IB_COMPONENT(ChestItemUltimate)
 public:
  Ref<Node> backgroundBG, chestImage, lockImage;
  Ref<Node> rewardContent;
  Ref<Node> coinsPanel;
  Ref<Text> coinsAmountText;
  Ref<Node> skinPanel;
  Ref<Node> skinIcon;  // where the weapon's icon is shown
  Ref<Image> colorPanelPreview;
  bool chestOpened = false;
  int buttonCurrency = 0;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // The press of the chest.
  void OnChestPress();

  Node* GetCoinPosition() override;
  int GetCurrency() override { return buttonCurrency; }
  void DisableButton() override {}
  void SetCurrency(int amount) { buttonCurrency = amount; }
  // Hides the closed chest and shows what it held.
  void ActivateReward();
  void ShowCoinsReward(int amount);
  // Shows a copy of the weapon's icon.
  void ShowSkinReward(const Node* icon);
  void ShowColorReward(const glm::vec4& color);

 private:
  int listener_ = 0;
};

}  // namespace ib
