/*
 * Counts projectile hits on a target and removes it when they run out. Collisions and triggers
 * both lead to OnShotTouch, which uses up the shot, lowers hitsToDestroy and starts EndSequence at
 * zero. From then on ending_ keeps further shots from counting while the target waits to
 * disappear.
 */
#include "combat/TargetController.h"

#include "combat/BlinkTween.h"
#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "flow/TutorialHelper.h"
#include "flow/UIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"

namespace ib {

IB_REGISTER_COMPONENT(TargetController);
IB_AT_STARTUP(RegisterTargetControllerBase) {
  ComponentRegistry::RegisterBase("TargetController", "PlayerTarget");
  // The method is registered under a string, so renaming it means keeping or updating that string
  // wherever it is used.
  RegisterMethod<TargetController>("MakeBlinkEffects", &TargetController::MakeBlinkEffects);
}

namespace {

// The node a shot lives on: its body's node, else the shape's own.
Node* ShotNode(Collider* shape) {
  if (!shape) return nullptr;
  Rigidbody* body = shape->attachedRigidbody();
  return body ? body->node() : shape->node();
}

}  // namespace

void TargetController::Fields(FieldVisitor& v) {
  PlayerTarget::Fields(v);
  v.Field("waitTimeUntilDestroy", waitTimeUntilDestroy);
  v.Field("showsTutorial", showsTutorial);
  v.Field("minDistanceToShowTutorial", minDistanceToShowTutorial);
  v.Field("hittable", hittable);
  v.Field("targetColor", targetColor);
  v.Field("blinkTime", blinkTime);
}

void TargetController::Update() {
  if (showsTutorial) TutorialHelper::AskForHintNear(node()->Position(), minDistanceToShowTutorial);
}

void TargetController::OnCollisionEnter(const Collision& c) { OnShotTouch(ShotNode(c.collider)); }

void TargetController::OnTriggerEnter(Collider* other) { OnShotTouch(ShotNode(other)); }

void TargetController::OnShotTouch(Node* shot) {
  const int projectileLayer = Layers::IndexOf("Projectile");
  // A shot turned away here is left alone: an unhittable or ending target does not use it up.
  if (!shot || shot->IsDestroyed() || shot->layer() != projectileLayer || !hittable || ending_) return;
  Destroy(shot);
  hitsToDestroy -= 1;
  OnPlayerTargetHit.Invoke();
  // With hitsToDestroy at 2, the first shot leaves 1 and the second leaves 0, which starts the
  // ending. The hit event is sent for the last shot too.
  if (hitsToDestroy <= 0) StartSequence(EndSequence());
}

Task TargetController::EndSequence() {
  // Set before the wait, because the target still stands and can be touched for
  // waitTimeUntilDestroy seconds. Without it, another hit would start a second ending.
  ending_ = true;
  RemoveFromTargets();
  SpawnAtTarget(scoreParticles);
  co_await Wait(waitTimeUntilDestroy);
  // The death effect is spawned before the target destroys itself, while its place is still known.
  SpawnAtTarget(deathParticles);
  DestroySelf();
}

void TargetController::MakeBlinkEffects() {
  for (Renderer* r : node()->GetComponentsInChildren<Renderer>(false)) {
    // Particle systems keep their own colours; only the target's other renderers blink.
    if (r->node()->GetComponent<ParticleSystem>()) continue;
    for (const char* property : {"_Color", "_MainColor"}) {
      // Materials may name their tint either way, and a property the material lacks is skipped.
      if (!r->sharedMaterial() || !r->sharedMaterial()->HasProperty(property)) continue;
      StopBlinkTweens(r);
      BlinkTween(r, property, targetColor, blinkTime, 2);
    }
  }
}

}  // namespace ib
