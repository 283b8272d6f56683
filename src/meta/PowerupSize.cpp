#include "meta/PowerupSize.h"

#include <algorithm>

#include "combat/CameraController.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "meta/PowerupsManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupSize);
IB_AT_STARTUP(RegisterPowerupSizeBase) { ComponentRegistry::RegisterBase("PowerupSize", "Powerup"); }

void PowerupSize::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("sizeIncrement", sizeIncrement);
  v.Field("growSeconds", growSeconds);
}

void PowerupSize::InstantiateWearParticles() {
  instatiatedParticles = WearOnHero(powerParticles, character ? character->node()->Position() : node()->Position());
}

void PowerupSize::ScaleHero(bool atOnce) {
  Node* hero = character->node();
  // The tweens of earlier giants end here: each aims at the size of all that run, so
  // overlapping grows and shrinks never leave the hero at a size in between.
  DOKill(&character->normalScale);
  const glm::vec3 size = character->normalScale + glm::vec3(std::max(0.0f, character->currentSizeIncrement));
  if (atOnce) {
    hero->SetLocalScale(size);
    return;
  }
  DOScale(hero, size, growSeconds).SetEase(Ease::OutBack).SetId(&character->normalScale);
}

void PowerupSize::StartEffect() {
  if (character->currentSizeIncrement <= 0.0f) character->normalScale = character->node()->LocalScale();
  character->currentSizeIncrement += sizeIncrement;
  ScaleHero(false);
  GameManager* gm = GameManager::get();
  if (gm && gm->cameraController) gm->cameraController->MakePlayGroundShake();
  if (gm && gm->currentLevel) gm->currentLevel->ShrinkWaterColliders();
}

void PowerupSize::EndEffect() {
  character->currentSizeIncrement -= sizeIncrement;
  GameManager* gm = GameManager::get();
  const bool last = character->currentSizeIncrement <= 0.0f;
  if (last) {
    character->currentSizeIncrement = 0.0f;
    if (gm && gm->cameraController) gm->cameraController->StopPlaygroundShake();
    // The water widens only when no giant is left to stride across it.
    if (gm && gm->currentLevel) gm->currentLevel->ExpandWaterColliders();
  }
  PowerupsManager* manager = Manager();
  ScaleHero(manager && manager->isEndGame);
}

}  // namespace ib
