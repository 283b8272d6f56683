#include "meta/CurrencyManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "flow/GameAnalytics.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(CurrencyManager);

namespace {
constexpr const char* kCoinsKey = "Coins";
constexpr const char* kInitialAddedKey = "InitialCurrencyAdded";
}  // namespace

IB_AT_STARTUP(RegisterCoinsCounterDump) {
  // What the counter on the screen shows; it lags "coins" while coins fly to it.
  RegisterDumpWriter([](Engine& engine, nlohmann::json& out) {
    CurrencyManager* coins = engine.FindObjectOfType<CurrencyManager>(true);
    if (coins) {
      out["coinsCounter"] = coins->shownCoins();
    } else {
      out["coinsCounter"] = nullptr;
    }
  });
}

void CurrencyManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("currencyText", currencyText);
  v.Field("currencyImage", currencyImage);
  v.Field("counter", counter);
  v.Field("coinsAnimating", coinsAnimating);
  v.Field("initialCurrency", initialCurrency);
}

void CurrencyManager::Awake() {
  if (PlayerPrefs::GetInt(kInitialAddedKey, 0) == 0) {
    // The grant and its flag in one transaction: a kill between them would grant it twice.
    PlayerPrefs::Batch together;
    _currentCoins = PlayerPrefs::GetInt(kCoinsKey, 0);
    AddCoins(initialCurrency, kFromStart);
    PlayerPrefs::SetInt(kInitialAddedKey, 1);
  }
  _currentCoins = PlayerPrefs::GetInt(kCoinsKey, 0);
  UpdateCoinsUI();
}

void CurrencyManager::SetCurrentCoins(int coins) {
  _currentCoins = coins;
  UpdateCoinsUI();
}

void CurrencyManager::AddCoins(int amountToAdd) { AddCoins(amountToAdd, kFromReward); }

void CurrencyManager::AddCoins(int amountToAdd, const std::string& source) {
  _currentCoins += amountToAdd;
  UpdateCoinsUI();
  Store(amountToAdd, kGrantEvent + source);
}

void CurrencyManager::AddCoinsInFlight(int amountToAdd, const std::string& source) {
  if (amountToAdd <= 0) return;
  coinsInFlight_ += amountToAdd;
  AddCoins(amountToAdd, source);
}

void CurrencyManager::ShowArrived(int amount) {
  if (amount <= 0 || coinsInFlight_ == 0) return;
  coinsInFlight_ -= std::min(amount, coinsInFlight_);
  UpdateCoinsUI();
}

void CurrencyManager::SubstractCoins(int amountToAdd) {
  _currentCoins -= amountToAdd;
  UpdateCoinsUI();
  Store(amountToAdd, kSpendEvent);
}

void CurrencyManager::Store(int change, const std::string& eventName) {
  PlayerPrefs::SetInt(kCoinsKey, _currentCoins);
  // Told once the balance is stored (inside a purchase or a chest's batch, when the batch
  // commits): a kill in between loses the event, never the player's coins, and the log never
  // reports coins that a kill took back.
  if (change != 0) {
    PlayerPrefs::AfterCommit([eventName, change] { GameAnalytics::CustomEvent(eventName, static_cast<float>(change)); });
  }
}

Node* CurrencyManager::CounterNode() const {
  if (counter) return counter.get();
  return currencyText ? currencyText->node() : nullptr;
}

void CurrencyManager::UpdateCoinsUI() {
  if (currencyText) currencyText->SetText(std::to_string(shownCoins()));
  Node* punched = CounterNode();
  if (!punched || coinsAnimating || !engine()) return;
  coinsAnimating = true;
  Ref<CurrencyManager> self(this);
  const glm::vec3 growth(kPunchGrowth);
  DOSequence(punched)
      .Append(DOScale(punched, growth, kPunchHalfTime).SetRelative())
      .Append(DOScale(punched, -growth, kPunchHalfTime).SetRelative())
      .AppendCallback([self] {
        if (self) self->coinsAnimating = false;
      });
}

}  // namespace ib
