#pragma once
// The coin balance and its on-screen counter; the level controller holds a reference to it.
//
// The balance lives in the preference store under "Coins" and every grant is written there at
// once, in one transaction with whatever is granted with it (the starting grant and its
// "InitialCurrencyAdded" flag). Coins that fly to the counter are granted before they fly: the
// counter holds them back and shows them as they arrive, so it may lag the balance for a moment
// but a kill mid-flight never loses a coin nor pays one twice.
//
// Every grant is also reported to analytics as "CoinsGranted:" + where it came from, and every
// spend as "CoinsSpent", each with the amount as its number, so the stored balance can be
// checked against what analytics say was granted.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib {

class CurrencyManager : public Component {
  IB_COMPONENT(CurrencyManager)
  IB_SINGLETON(CurrencyManager)
 public:
  // Where grants come from, as analytics name them.
  static constexpr const char* kFromStart = "Start";
  static constexpr const char* kFromPickup = "Pickup";
  static constexpr const char* kFromClaim = "Claim";
  static constexpr const char* kFromReward = "Reward";
  // The analytics events of a grant (+ source) and of a spend.
  static constexpr const char* kGrantEvent = "CoinsGranted:";
  static constexpr const char* kSpendEvent = "CoinsSpent";

  Ref<Text> currencyText;
  Ref<Image> currencyImage;
  // The node the punch scales (the whole counter); the text's own node when unset.
  Ref<Node> counter;
  bool coinsAnimating = false;
  int initialCurrency = 0;

  void Fields(FieldVisitor& v) override;
  // The starting grant (once per installation), then the stored balance onto the counter.
  void Awake() override;

  // The balance.
  int currentCoins() const { return _currentCoins; }
  // Changes the balance in memory and refreshes the counter, without storing it.
  void SetCurrentCoins(int coins);
  // Adds to the balance and stores it.
  void AddCoins(int amountToAdd);
  // Adds to the balance and stores it, telling analytics where the coins came from.
  void AddCoins(int amountToAdd, const std::string& source);
  // Grants coins now that the counter shows only as their flying images arrive (ShowArrived).
  void AddCoinsInFlight(int amountToAdd, const std::string& source);
  // Flying coins reached the counter: it shows this many more (never more than are held back).
  void ShowArrived(int amount);
  // Takes from the balance and stores it; the shop checks the balance first.
  void SubstractCoins(int amountToAdd);
  // Refreshes the counter and plays its punch (one at a time).
  void UpdateCoinsUI();

  // The number the counter shows: the balance less the coins still flying to it.
  int shownCoins() const { return _currentCoins - coinsInFlight_; }
  int coinsInFlight() const { return coinsInFlight_; }
  // The punch's size on each axis and the time of each half.
  static constexpr float kPunchGrowth = 0.15f;
  static constexpr float kPunchHalfTime = 0.15f;

 private:
  void Store(int change, const std::string& eventName);
  Node* CounterNode() const;

  int _currentCoins = 0;
  int coinsInFlight_ = 0;
};

}  // namespace ib
