// The bot in the shop and the chest room: before drawing it buys the cheapest colour its coins
// cover (one look at the palette per level); in the chest room it opens closed chests while
// keys are left, then leaves.

#include "app/bot/AutoPlayer.h"
#include "app/bot/BotPlan.h"
#include "flow/GameManager.h"
#include "meta/ChestItemUltimate.h"
#include "meta/ChestSystemUltimate.h"
#include "meta/ColorButton.h"
#include "meta/CurrencyManager.h"
#include "platform/core/Node.h"
#include "platform/ui/UiTree.h"

namespace ib {

bool AutoPlayer::BuyColour() {
  shopped_ = true;
  CurrencyManager* coins = CurrencyManager::get();
  if (!coins) return false;
  std::vector<bot::ShopOffer> palette;
  for (ColorButton* b : engine()->FindObjectsOfType<ColorButton>()) {
    if (!UiTree::FindWidget(b->node()->name())) continue;  // not in view
    palette.push_back({b->node()->name(), b->isLocked, b->unlockMethod == Unlock_Type::MONEY ? b->price : 0});
  }
  const auto pick = bot::PickColourToBuy(palette, coins->currentCoins());
  if (!pick) return false;
  Tap(*pick);
  Pause(0.6);
  return true;
}

bool AutoPlayer::PlayChestRoom() {
  GameManager* gm = GameManager::get();
  ChestSystemUltimate* room = gm ? gm->chestSystem.get() : nullptr;
  if (!room || !room->IsOpen()) return false;
  std::vector<std::string> closed;
  for (ChestItemUltimate* c : engine()->FindObjectsOfType<ChestItemUltimate>()) {
    if (!c->chestOpened && !c->node()->IsDestroyed()) closed.push_back(c->node()->name());
  }
  std::optional<std::string> close;
  if (room->noThanksButton && room->noThanksButton->activeInHierarchy()) close = room->noThanksButton->name();
  if (const auto pick = bot::PickChestRoomButton(closed, room->currentKeys, close)) Tap(*pick);
  stepSince_ = Now();
  Pause(0.5);
  return true;
}

}  // namespace ib
