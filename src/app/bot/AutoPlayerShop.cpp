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
  bot::ChestRoomView view;
  for (ChestItemUltimate* c : engine()->FindObjectsOfType<ChestItemUltimate>()) {
    if (!c->chestOpened && !c->node()->IsDestroyed()) view.closedChests.push_back(c->node()->name());
  }
  view.keysLeft = room->currentKeys;
  view.openedChests = room->openedChests;
  view.videoReady = VideoReady();
  view.videoRunning = room->showingRewardedVideo;
  auto shown = [](const Ref<Node>& n) { return n && n->activeInHierarchy() ? std::optional<std::string>(n->name()) : std::nullopt; };
  view.moreKeysButton = shown(room->rvButton);
  view.closeButton = shown(room->noThanksButton);
  if (const auto pick = bot::PickChestRoomButton(view)) Tap(*pick);
  stepSince_ = Now();
  Pause(0.5);
  return true;
}

}  // namespace ib
