#include "meta/CurrencyManager.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(CurrencyManager);

void CurrencyManager::AddCoins(int amountToAdd) { coins_ += amountToAdd; }

void CurrencyManager::SubstractCoins(int amountToAdd) { coins_ -= amountToAdd; }

void CurrencyManager::UpdateCoinsUI() {}

}  // namespace ib
