/*
 * Passes an outcome from a layout event on to GameManager. The delayed call waits in a sequence
 * and then goes through OnEndGame, so both ways end the level alike.
 */
#include "flow/SimpleEndGame.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(SimpleEndGame);

IB_AT_STARTUP(RegisterSimpleEndGameCalls) {
  RegisterMethod<SimpleEndGame, bool>("OnEndGame", &SimpleEndGame::OnEndGame);
  RegisterMethod<SimpleEndGame, bool>("OnDelayedEndGame", &SimpleEndGame::OnDelayedEndGame);
}

void SimpleEndGame::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("delay", delay);
}

void SimpleEndGame::OnEndGame(bool win) {
  if (GameManager* gm = GameManager::get()) {
    gm->EndGame(win);
  } else {
    Log::Warning("(SimpleEndGame) no level controller to end the level");
  }
}

void SimpleEndGame::OnDelayedEndGame(bool win) { StartSequence(DelayedEndGame(win)); }

Task SimpleEndGame::DelayedEndGame(bool win) {
  // GameManager is looked up after this wait, not before it, so one that appears meanwhile is
  // still found.
  co_await Wait(delay);
  OnEndGame(win);
}

}  // namespace ib
