/*
 * Takes a pickup from touch to end: OnTriggerEnter checks who touched it, PickPowerup takes it and
 * asks the manager whether it must wait, ApplyEffects starts it, and Update counts its time until
 * StopEffects. The flags picked_, alreadyActivated and stopped_ let each stage happen at most
 * once. Derived kinds plug in through StartEffect and EndEffect, which are called here only while
 * character is set.
 */
#include "meta/Powerup.h"

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "meta/PowerUpBarController.h"
#include "meta/PowerupsManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/media/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/tween/NodeTweens.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(Powerup);

void Powerup::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("powerType", powerType);
  v.Field("duration", duration);
  v.Field("pickObject", pickObject);
  v.Field("onPickUpParticles", onPickUpParticles);
  v.Field("powerParticles", powerParticles);
  v.Field("powerbarColor", powerbarColor);
  v.Field("floatingObject", floatingObject);
  v.Field("spinSeconds", spinSeconds);
  v.Field("floatHeight", floatHeight);
}

void Powerup::Start() {
  Node* look = floatingObject ? floatingObject.get() : pickObject.get();
  if (!look || picked_) return;
  if (spinSeconds > 0.0f) {
    // A full turn ends at the angle it began from, so FastBeyond360 is needed to make it move at
    // all. Linear easing and incremental loops join the turns without a pause.
    DORotate(look, {0.0f, 360.0f, 0.0f}, spinSeconds, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
  }
  if (floatHeight > 0.0f) {
    DOLocalMoveY(look, look->LocalPosition().y + floatHeight, 0.9f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
}

PowerupsManager* Powerup::Manager() const {
  GameManager* gm = GameManager::get();
  // The manager held by GameManager goes before the singleton. Both can be missing, so callers
  // test the result for null.
  if (gm && gm->powerupsManager) return gm->powerupsManager.get();
  return PowerupsManager::get();
}

void Powerup::OnTriggerEnter(Collider* other) {
  if (picked_ || !other || !other->node() || other->isTrigger()) return;
  // Only the hero's own solid shapes take a pickup: a bubble or a magnet sphere around it
  // must not reach out for it.
  StickmanDefender* hero = other->node()->GetComponentInParent<StickmanDefender>();
  if (!hero) return;
  CharacterManager* cm = CharacterManager::get();
  // With a CharacterManager present, only its current ground defender may take the pickup, and
  // nobody can while that is unset. Without one, any StickmanDefender will do.
  if (cm && cm->currentGroundDefender.get() != hero) return;
  // Nothing more starts once the hero has fallen or the level is over.
  if (hero->isDead) return;
  GameManager* gm = GameManager::get();
  PowerupsManager* manager = Manager();
  if ((gm && gm->gameEnded) || (manager && manager->isEndGame)) return;
  // This must come before PickPowerup, which may start the effect at once and needs the hero for
  // it.
  character = hero;
  PickPowerup();
  for (Collider* c : node()->GetComponents<Collider>()) c->SetEnabled(false);
}

void Powerup::PickPowerup() {
  if (picked_) return;
  picked_ = true;
  if (pickObject) pickObject->SetActive(false);
  Log::Info("Applying powerup Effects nd notifying manager");
  PowerupsManager* manager = Manager();
  if (manager) manager->pickedUp.push_back(powerType);
  // True means the manager holds the effect back: the ApplyEffects call below is skipped and has
  // to come later. An instant power-up never asks and starts at once.
  if (duration > 0.0f) isInQueue = manager ? manager->AddPowerup(this) : false;
  Haptics::Play(HapticPattern::MediumImpact);
  Audio::Play(sounds::kPowerup);
  SpawnPickEffects();
  if (!isInQueue) ApplyEffects();
}

void Powerup::SpawnPickEffects() {
  Engine* e = engine();
  if (!e || onPickUpParticles.empty()) return;
  const glm::vec3 at = pickObject ? pickObject->Position() : node()->Position();
  e->Templates().Instantiate(onPickUpParticles.name, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void Powerup::ApplyEffects() {
  // A power-up stopped while it still waited in the queue can't be started afterwards.
  if (alreadyActivated || stopped_) return;
  InstantiateWearParticles();
  alreadyActivated = true;
  if (character) StartEffect();
}

glm::vec3 Powerup::HeroCentre() const {
  StickmanDefender* hero = character.get();
  if (!hero) return node()->Position();
  if (BoxCollider* box = hero->selfCollider.get()) return box->node()->TransformPoint(box->center());
  return hero->node()->Position();
}

Node* Powerup::WearOnHero(const TemplateRef& effect, const glm::vec3& at) {
  Engine* e = engine();
  StickmanDefender* hero = character.get();
  if (!e || !hero || effect.empty()) return nullptr;
  Node* made = e->Templates().Instantiate(effect.name, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (made) made->SetParent(hero->node(), true);
  return made;
}

void Powerup::InstantiateWearParticles() { instatiatedParticles = WearOnHero(powerParticles, HeroCentre()); }

void Powerup::StopEffects() {
  if (stopped_) return;
  // Set before the calls below, so that one leading back into StopEffects returns at once. It also
  // makes IsRunning false while EndEffect runs.
  stopped_ = true;
  if (alreadyActivated && character) EndEffect();
  isInQueue = false;
  if (PowerupsManager* manager = Manager()) manager->RemoveActivePowerup(this);
  if (Node* worn = instatiatedParticles.get()) Destroy(worn);
  instatiatedParticles = nullptr;
  node()->SetActive(false);
}

// The last frame usually overshoots: 5.02 seconds into a duration of 5 gives 0, not -0.02.
float Powerup::SecondsLeft() const { return std::max(0.0f, duration - currentTime); }

void Powerup::Update() { TimeControl(); }

void Powerup::TimeControl() {
  StickmanDefender* hero = character.get();
  // Time spent waiting in the queue does not count, and an instant power-up has no clock, so it is
  // not ended from here.
  if (!hero || duration <= 0.0f || stopped_ || !alreadyActivated) return;
  // A fallen hero waiting for its second chance keeps what is left of the power-up.
  if (!hero->node()->activeInHierarchy()) return;
  currentTime += Time::deltaTime();
  // The bar is told ten times a second; its own tween drains it smoothly in between.
  const float tenths = std::floor(currentTime * 10.0f);
  // shownTenths_ starts at -1, so the first running frame reaches the bar even at tenth 0. At 1.23
  // seconds tenths is 12, and the bar is next told at 13.
  if (assignedPowerBar && tenths != shownTenths_) {
    shownTenths_ = tenths;
    assignedPowerBar->SetBarValueNormalized(std::min(currentTime, duration), duration);
  }
  if (currentTime > duration) StopEffects();
}

void Powerup::ApplyPowerbarColor() {
  PowerUpBarController* bar = assignedPowerBar.get();
  if (!bar || powerbarColor == glm::vec4(0.0f)) return;
  bar->SetColor(powerbarColor);
}

bool Powerup::OthersOfTypeRunning() const {
  PowerupsManager* manager = Manager();
  return manager && manager->FirstRunning(powerType, this) != nullptr;
}

}  // namespace ib
