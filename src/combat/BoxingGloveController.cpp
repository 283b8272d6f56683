/*
 * Turns a collision with the hero into a level push and a short loss of movement. The push goes
 * through the hero's Rigidbody, while the stun is the shared characterCanMove flag on
 * CharacterManager, cleared here and set again by a sequence that runs there. Awake looks up the
 * boxer above the glove, and the push is measured from it, or from the glove itself when there is
 * no boxer.
 */
#include "combat/BoxingGloveController.h"

#include "combat/CharacterManager.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace ib {

IB_REGISTER_COMPONENT(BoxingGloveController);

BoxingGloveController::BoxingGloveController() = default;
BoxingGloveController::~BoxingGloveController() = default;

namespace {

constexpr float kStunSeconds = 1.0f;

// Owned by the hero's controller: a boxer knocked out during that second must not leave the
// hero frozen for good.
Task GiveMovementBack(Ref<CharacterManager> cm) {
  co_await Wait(kStunSeconds);
  if (cm) cm->characterCanMove = true;
}

}  // namespace

void BoxingGloveController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("repelingForce", repelingForce);
  v.Field("collisionParticles", collisionParticles);
}

void BoxingGloveController::Awake() { parentEnemy = GetComponentInParent<Stickman>(); }

void BoxingGloveController::OnCollisionEnter(const Collision& c) {
  StickmanDefender* hero = c.node ? c.node->GetComponentInParent<StickmanDefender>() : nullptr;
  if (!hero) return;
  Engine* engine = this->engine();
  if (engine && !collisionParticles.empty()) {
    engine->Templates().Instantiate(collisionParticles.name, node()->Position(), glm::quat(1, 0, 0, 0));
  }
  const glm::vec3 from = parentEnemy ? parentEnemy->node()->Position() : node()->Position();
  glm::vec3 d = hero->node()->Position() - from;
  // Height is dropped so the shove stays level. A hero straight above or below then leaves almost
  // no length, and the zero vector avoids dividing by it: the hero is stunned but not moved.
  d.y = 0.0f;
  d = glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec3(0.0f);
  CharacterManager* cm = CharacterManager::get();
  if (auto* rb = hero->node()->GetComponent<Rigidbody>()) {
    rb->SetIsKinematic(false);
    rb->MovePosition(rb->position() + d * repelingForce);
  }
  if (cm) {
    cm->characterCanMove = false;
    cm->StartSequence(GiveMovementBack(cm));
  }
}

}  // namespace ib
