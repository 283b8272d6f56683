/*
 * Hides the hero by fading its colours and drawing enemies and guns off it. StartEffect fades the
 * hero and calls LoseTrack, which Update repeats each frame to catch enemies that aim at the hero
 * again. Each enemy caught is given a spot node of its own to chase, and Update moves that spot
 * about. EndEffect hands the targets back, then the colours, unless another invisibility still
 * runs and takes those over.
 */
#include "meta/PowerupInvisibility.h"

#include <algorithm>

#include "combat/EnemyController.h"
#include "combat/ShootingWeapon.h"
#include "combat/StickmanDefender.h"
#include "combat/StickmanEnemy.h"
#include "meta/PowerupsManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupInvisibility);
IB_AT_STARTUP(RegisterPowerupInvisibilityBase) { ComponentRegistry::RegisterBase("PowerupInvisibility", "Powerup"); }

void PowerupInvisibility::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("wanderRadius", wanderRadius);
  v.Field("wanderSeconds", wanderSeconds);
  v.Field("heroAlpha", heroAlpha);
}

void PowerupInvisibility::Fade() {
  for (const Stickman::BlinkTarget& t : character->BlinkTargets()) {
    Material* m = t.renderer->material();
    glm::vec4 c = m->GetColor(t.property);
    faded_.push_back({t.renderer, t.property, c.a});
    // An alpha already below heroAlpha is left alone: with 0.35, a colour at 1.0 drops to 0.35 and
    // one at 0.2 stays.
    c.a = std::min(c.a, heroAlpha);
    m->SetColor(t.property, c);
  }
}

void PowerupInvisibility::Unfade() {
  for (const Faded& f : faded_) {
    // A renderer may be gone by the time the effect ends; its colours are skipped.
    auto* r = dynamic_cast<Renderer*>(f.renderer.get());
    if (!r) continue;
    Material* m = r->material();
    glm::vec4 c = m->GetColor(f.property);
    c.a = f.alpha;
    m->SetColor(f.property, c);
  }
  faded_.clear();
}

void PowerupInvisibility::StartEffect() {
  // A second invisibility finds the hero faded already.
  if (!character->isInvisible) Fade();
  character->isInvisible = true;
  LoseTrack();
}

void PowerupInvisibility::LoseTrack() {
  Engine* e = engine();
  EnemyController* registry = EnemyController::get();
  if (!e || !registry) return;
  Node* hero = character->node();
  for (const Ref<Stickman>& s : registry->LivingEnemies()) {
    auto* enemy = dynamic_cast<StickmanEnemy*>(s.get());
    // An enemy already following a spot no longer targets the hero, so repeated calls do not
    // enlist it again.
    if (!enemy || enemy->isDead || enemy->target.get() != hero) continue;
    Node* spot = e->CreateNode("WanderSpot", node());
    spot->SetPosition(enemy->node()->Position());
    enemy->target = spot;
    // A nextMove of 0 makes the next Update move the spot at once instead of after wanderSeconds.
    wanderers_.push_back({enemy, spot, 0.0f});
  }
  for (ShootingWeapon* gun : e->FindObjectsOfType<ShootingWeapon>(false)) {
    if (gun->target.get() != hero) continue;
    gun->target = nullptr;
    quietGuns_.emplace_back(gun);
  }
}

void PowerupInvisibility::Update() {
  Powerup::Update();
  if (!IsRunning() || !character) return;
  clock_ += Time::deltaTime();
  LoseTrack();
  for (Wanderer& w : wanderers_) {
    auto* enemy = dynamic_cast<StickmanEnemy*>(w.enemy.get());
    if (!enemy || !w.spot || clock_ < w.nextMove) continue;
    w.nextMove = clock_ + wanderSeconds;
    // The new spot is picked around where the enemy stands now, in a square on the ground: with a
    // radius of 3, up to 3 either way on x and z.
    const glm::vec3 at = enemy->node()->Position();
    w.spot->SetPosition(at + glm::vec3(Random::Range(-wanderRadius, wanderRadius), 0.0f,
                                       Random::Range(-wanderRadius, wanderRadius)));
  }
}

void PowerupInvisibility::EndEffect() {
  Node* hero = character->node();
  for (Wanderer& w : wanderers_) {
    auto* enemy = dynamic_cast<StickmanEnemy*>(w.enemy.get());
    // Only an enemy still chasing this spot gets the hero back; one given another target meanwhile
    // keeps it.
    if (enemy && w.spot && enemy->target.get() == w.spot.get()) enemy->target = hero;
    if (w.spot) Destroy(w.spot.get());
  }
  wanderers_.clear();
  for (const Ref<Component>& g : quietGuns_) {
    if (auto* gun = dynamic_cast<ShootingWeapon*>(g.get()); gun && !gun->target) gun->target = hero;
  }
  quietGuns_.clear();
  // Another invisibility still running keeps the hero unseen; it finds the enemies again.
  character->isInvisible = OthersOfTypeRunning();
  if (character->isInvisible) {
    // The one still running takes over giving the colours back.
    if (auto* other = dynamic_cast<PowerupInvisibility*>(Manager()->FirstRunning(powerType, this))) {
      // The colours go to the other one with their first alphas, because it found the hero faded
      // and remembered none itself.
      other->faded_.insert(other->faded_.end(), faded_.begin(), faded_.end());
    }
    faded_.clear();
  } else {
    Unfade();
  }
}

}  // namespace ib
