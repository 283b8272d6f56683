/*
 * Takes a breakable crate from first contact to released reward. Collisions and triggers share one
 * path, which either ends the crate at once for a hero that destroys on touch or counts a hit from
 * a thrown projectile. When the hits run out, a task spawns the effects, releases the reward and
 * destroys the crate. The cooldown, the flash and the ending run as overlapping sequences, so
 * hittable, blockedBlinking and ending_ keep each from being started twice.
 */
#include "combat/CrateController.h"

#include "combat/CoinScatter.h"
#include "combat/BlinkTween.h"
#include "combat/Projectile.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(CrateController);
IB_AT_STARTUP(RegisterCrateControllerBase) {
  ComponentRegistry::RegisterBase("CrateController", "PlayerTarget");
  RegisterMethod<CrateController>("MakeBlinkEffects", &CrateController::MakeBlinkEffects);
}

void CrateController::Fields(FieldVisitor& v) {
  PlayerTarget::Fields(v);
  v.Field("specialReward", specialReward);
  v.Field("specialRewardIsCoin", specialRewardIsCoin);
  v.Field("isArcDistribution", isArcDistribution);
  v.Field("arcAngle", arcAngle);
  v.Field("minRandomCoins", minRandomCoins);
  v.Field("maxRandomCoins", maxRandomCoins);
  v.Field("minSpawningRadius", minSpawningRadius);
  v.Field("maxSpawningRadius", maxSpawningRadius);
  v.Field("maxArcSpawningRadius", maxArcSpawningRadius);
  v.Field("jumpPower", jumpPower);
  v.Field("jumpDuration", jumpDuration);
  v.Field("easeFunction", easeFunction);
  v.Field("hittable", hittable);
  v.Field("targetColor", targetColor);
  v.Field("blockedBlinking", blockedBlinking);
  v.Field("blinkTime", blinkTime);
}

void CrateController::Awake() { node()->SetLayer(Layers::IndexOf("Destroyable")); }

void CrateController::OnCollisionEnter(const Collision& c) { OnContact(c.collider); }

void CrateController::OnTriggerEnter(Collider* other) { OnContact(other); }

void CrateController::OnContact(Collider* other) {
  // Contacts that arrive during the blink before the crate is destroyed are dropped here, so they
  // cannot cost the player another weapon.
  if (!other || ending_) return;
  Node* shape = other->node();
  // The touching shape may be a child of the hero, hence the search through its parents. This test
  // comes before the hittable one, so a giant hero breaks the crate even during the hit cooldown.
  const StickmanDefender* hero = shape->GetComponentInParent<StickmanDefender>();
  if (hero && hero->destroyEnemyOnTouch()) {
    EndSequence(false);
    return;
  }
  // During the cooldown a shot is neither counted nor destroyed.
  if (shape->layer() != Layers::IndexOf("Projectile") || !hittable) return;
  Projectile* shot = shape->GetComponentInParent<Projectile>();
  if (!shot || !shot->isThrown) return;
  // The whole weapon goes, not just the part that touched.
  Destroy(shot->node());
  hitsToDestroy -= 1;
  MakeBlinkEffects();
  OnPlayerTargetHit.Invoke();
  // Closed before the cooldown task starts; that task is what opens it again.
  hittable = false;
  StartSequence(HitCooldown());
  // The last hit asks for the delay so that the flash started above has time to show.
  if (hitsToDestroy <= 0) EndSequence(true);
}

Task CrateController::HitCooldown() {
  co_await Wait(kHitCooldown);
  hittable = true;
}

void CrateController::MakeBlinkEffects() {
  if (blockedBlinking) return;
  blockedBlinking = true;
  // The flash can finish after the crate is gone, so the callback tests this reference before it
  // touches the member.
  Ref<Component> self(this);
  bool any = false;
  for (Renderer* r : node()->GetComponentsInChildren<Renderer>(false)) {
    if (r->node()->GetComponent<ParticleSystem>()) continue;
    // Shaders name their colour differently, so both names are tried. A material with both gets
    // two tweens, and the first to finish clears the flag.
    for (const char* property : {"_Color", "_MainColor"}) {
      if (!r->sharedMaterial() || !r->sharedMaterial()->HasProperty(property)) continue;
      any = true;
      BlinkTween(r, property, targetColor, blinkTime, 2).OnComplete([self, this] {
        if (self) blockedBlinking = false;
      });
    }
  }
  // With no tween started, no callback would clear the flag and the crate could not flash again.
  if (!any) blockedBlinking = false;
}

int CrateController::CoinCount() const {
  // With 3 and 5 the result is 3 or 4. Equal or reversed bounds give minRandomCoins.
  return maxRandomCoins > minRandomCoins ? Random::Range(minRandomCoins, maxRandomCoins) : minRandomCoins;
}

void CrateController::EndSequence(bool delay) {
  if (ending_) return;
  // Set before the task starts, so a giant's touch during the blink cannot release the reward a
  // second time.
  ending_ = true;
  StartSequence(EndSequenceTask(delay));
}

Task CrateController::EndSequenceTask(bool delay) {
  if (delay) co_await Wait(blinkTime);
  // The effects and the reward are placed by the crate's position, so they come before
  // DestroySelf.
  SpawnHere(scoreParticles);
  SpawnHere(deathParticles);
  ReleaseReward();
  RemoveFromTargets();
  DestroySelf();
}

Node* CrateController::SpawnHere(const TemplateRef& what) const {
  Engine* e = engine();
  return e ? e->Templates().InstantiateAt(what, node()->Position()) : nullptr;
}

void CrateController::ReleaseReward() {
  // A single object appears at the crate itself, with no jump and no clamp to the level's width.
  if (!specialRewardIsCoin) {
    SpawnHere(specialReward);
    return;
  }
  if (specialReward.empty()) return;
  GameManager* gm = GameManager::get();
  const float xLimit = gm ? gm->CurrentXLimit() : GameManager::XLimitOf(0);
  const glm::vec3 at = node()->Position();
  const int n = CoinCount();
  const std::vector<glm::vec3> points = isArcDistribution
                                            ? ArcCoinPoints(at, n, arcAngle, maxArcSpawningRadius, xLimit)
                                            : ScatteredCoinPoints(at, n, minSpawningRadius, maxSpawningRadius, xLimit);
  for (const glm::vec3& point : points) {
    // Each coin starts at the crate and jumps to its own landing point.
    Node* coin = SpawnHere(specialReward);
    if (!coin) return;  // an unknown template: reported once by the library
    DOJump(coin, point, jumpPower, 1, jumpDuration).SetEase(easeFunction);
  }
}

}  // namespace ib
