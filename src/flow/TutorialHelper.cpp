/*
 * Checks every frame whether the hero is near a point the camera can see, and if so asks UIManager
 * for the finger hint. The asking has to be repeated, because UIManager drops the finger soon
 * after it stops.
 */
#include "flow/TutorialHelper.h"

#include <glm/glm.hpp>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace ib {

IB_REGISTER_COMPONENT(TutorialHelper);

void TutorialHelper::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("showsTutorial", showsTutorial);
  v.Field("minDistanceToShowTutorial", minDistanceToShowTutorial);
}

void TutorialHelper::Update() {
  if (showsTutorial) AskForHintNear(node()->Position(), minDistanceToShowTutorial);
}

void TutorialHelper::AskForHintNear(const glm::vec3& point, float minDistance) {
  CharacterManager* characters = CharacterManager::get();
  StickmanDefender* hero = characters ? characters->currentGroundDefender.get() : nullptr;
  GameManager* gm = GameManager::get();
  Camera* cam = Camera::Main();
  if (!hero || !gm || !cam || !gm->uIManager || !gm->IsFirstLoop()) return;
  // A hero exactly at minDistance still counts as near.
  if (glm::distance(hero->node()->Position(), point) > minDistance) return;
  const glm::vec3 v = cam->WorldToViewportPoint(point);
  // Depth is tested too, since a point behind the camera can still project into the 0 to 1 range.
  if (v.z <= 0.0f || v.x <= 0.0f || v.x >= 1.0f || v.y <= 0.0f || v.y >= 1.0f) return;
  gm->uIManager->ActivateFingerTutorial();
}

}  // namespace ib
