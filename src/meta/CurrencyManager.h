#pragma once
// The coin balance and its on-screen counter; the level controller holds a reference to it.
// For now the balance lives in memory only; the stored balance and the counter come with the
// coins.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class CurrencyManager : public Component {
  IB_COMPONENT(CurrencyManager)
  IB_SINGLETON(CurrencyManager)
 public:
  // The balance.
  int currentCoins() const { return coins_; }
  // Adds to the balance.
  void AddCoins(int amountToAdd);
  // Takes from the balance; the shop checks the balance first.
  void SubstractCoins(int amountToAdd);
  // Refreshes the counter and plays its punch.
  void UpdateCoinsUI();

 private:
  int coins_ = 0;
};

}  // namespace ib
