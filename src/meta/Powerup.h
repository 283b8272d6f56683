#pragma once
// A power-up lying in a level: a pickup that floats and spins until the hero touches it, then
// gives the hero a timed effect (or, with no duration, an instant one such as health). A timed
// one tells the power-ups manager, which gives it a draining bar above the hero and, when the
// scene queues power-ups, may hold it back until the one before it has ended. It runs its own
// clock while the hero stands (a fallen hero waiting for a second chance keeps what is left),
// and ends once its time is up or the level ends.
//
// Each kind derives from this class and brings its start and its end (StartEffect, EndEffect);
// the end undoes only what the start did, so a power-up that never started changes nothing
// when the level's end stops it.

#include <glm/glm.hpp>

#include "flow/GameTypes.h"
#include "combat/StickmanDefender.h"
#include "meta/PowerUpBarController.h"
#include "platform/core/Component.h"

namespace ib {

class Collider;
class PowerupsManager;

class Powerup : public Component {
  IB_COMPONENT(Powerup)
 public:
  PowerupType powerType = PowerupType::VELOCITY;
  // Seconds the effect lasts; 0 for an instant power-up.
  float duration = 0.0f;
  // The visible pickup, hidden when taken.
  Ref<Node> pickObject;
  float currentTime = 0.0f;
  Ref<StickmanDefender> character;
  TemplateRef onPickUpParticles;
  // The effect the hero wears while the power-up runs, and its instance.
  TemplateRef powerParticles;
  Ref<Node> instatiatedParticles;
  bool isInQueue = false;
  bool alreadyActivated = false;
  Ref<PowerUpBarController> assignedPowerBar;
  // Fully transparent black keeps the bar's own colour.
  glm::vec4 powerbarColor{0.0f};
  // The part of the pickup that floats and spins (pickObject when unset): a turn about the
  // vertical in spinSeconds, and a bob of floatHeight.
  Ref<Node> floatingObject;
  float spinSeconds = 2.0f;
  float floatHeight = 0.15f;

  void Fields(FieldVisitor& v) override;
  // The lying pickup starts to float and spin.
  void Start() override;
  // The running clock.
  void Update() override;
  // The hero touching the pickup takes it.
  void OnTriggerEnter(Collider* other) override;

  // Takes the power-up: the pickup goes, the manager learns of it, and unless it waits in the
  // queue its effect starts.
  void PickPowerup();
  // Starts the effect: the wear effect on the hero, then the kind's own start.
  virtual void ApplyEffects();
  // Puts the wear effect on the hero, at the centre of its box.
  virtual void InstantiateWearParticles();
  // Ends the power-up (once): the kind's own end when it had started, the manager told, the
  // wear effect gone and the power-up's node switched off.
  virtual void StopEffects();
  // The burst where the pickup was taken.
  void SpawnPickEffects();
  // One frame of the running clock: the bar drains, and the power-up ends when time is up.
  void TimeControl();
  // Gives the assigned bar the power-up's colour (unless it keeps its own).
  void ApplyPowerbarColor();

  // Taken by the hero (it lies in the level no more).
  bool picked() const { return picked_; }
  // Started and not yet ended.
  bool IsRunning() const { return alreadyActivated && !stopped_; }
  bool stopped() const { return stopped_; }
  float SecondsLeft() const;

 protected:
  // The kind's start and end, with `character` set.
  virtual void StartEffect() {}
  virtual void EndEffect() {}
  PowerupsManager* Manager() const;
  // Whether another power-up of this type is still running (so a shared hero switch stays on).
  bool OthersOfTypeRunning() const;
  // Puts a template's instance under the hero at a world point; null when there is none.
  Node* WearOnHero(const TemplateRef& effect, const glm::vec3& at);
  // The hero's box centre in the world (its origin when it has no box).
  glm::vec3 HeroCentre() const;

 private:
  bool picked_ = false;
  bool stopped_ = false;
  float shownTenths_ = -1.0f;
};

}  // namespace ib
