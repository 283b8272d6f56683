#pragma once
// The chest room that three keys open; the level controller holds a reference to it. For now
// the room is not built: opening it logs and closes it at once.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class ChestSystemUltimate : public Component {
  IB_COMPONENT(ChestSystemUltimate)
  IB_SINGLETON(ChestSystemUltimate)
 public:
  // Opens the room; onClosed runs when the player leaves it.
  void OpenPanel(std::function<void()> onClosed);
};

}  // namespace ib
