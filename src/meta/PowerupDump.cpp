// What the power-ups add to the --dump snapshot: the running ones, each with its type and the
// seconds it has left (those waiting in the queue are not running yet).

#include <nlohmann/json.hpp>

#include "meta/Powerup.h"
#include "meta/PowerupsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

void WritePowerups(Engine&, nlohmann::json& out) {
  nlohmann::json list = nlohmann::json::array();
  if (PowerupsManager* manager = PowerupsManager::get()) {
    for (const ActivePowerup& a : manager->activePowersList) {
      Powerup* p = a.powerup.get();
      if (!p || !p->IsRunning()) continue;
      list.push_back({{"type", EnumName(p->powerType)}, {"secondsLeft", p->SecondsLeft()}});
    }
  }
  out["powerups"] = list;
}

const bool kRegistered = (RegisterDumpWriter(WritePowerups), true);

}  // namespace
}  // namespace ib
