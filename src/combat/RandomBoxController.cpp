/*
 * Replaces the crate's end sequence with one that releases a single random content, then takes the
 * box out of the level.
 */
#include "combat/RandomBoxController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"

namespace ib {

IB_REGISTER_COMPONENT(RandomBoxController);
IB_AT_STARTUP(RegisterRandomBoxControllerBase) {
  ComponentRegistry::RegisterBase("RandomBoxController", "CrateController");
}

void RandomBoxController::Fields(FieldVisitor& v) {
  CrateController::Fields(v);
  v.Field("posibleContent", posibleContent);
}

Task RandomBoxController::EndSequenceTask(bool delay) {
  if (delay) co_await Wait(blinkTime);
  if (!posibleContent.empty()) {
    SpawnHere(posibleContent[static_cast<std::size_t>(Random::Range(0, static_cast<int>(posibleContent.size())))]);
  }
  // With no contents the box still goes; it leaves the target list before its node is destroyed.
  RemoveFromTargets();
  DestroySelf();
}

}  // namespace ib
