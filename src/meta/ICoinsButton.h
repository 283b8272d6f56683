#pragma once
// A reward button that pays coins: it says where its coins start flying from and how many they
// are, and it can be switched off so a reward is taken once.

namespace ib {

class Node;

class ICoinsButton {
 public:
  virtual ~ICoinsButton() = default;
  // The node the flying coins start from.
  virtual Node* GetCoinPosition() = 0;
  // How many coins a press pays.
  virtual int GetCurrency() = 0;
  // Makes the button unpressable (the reward is being paid).
  virtual void DisableButton() = 0;
};

}  // namespace ib
