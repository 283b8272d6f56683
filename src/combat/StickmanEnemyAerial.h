#pragma once
// The aerial enemy: it hovers facing the hero until the hero comes within its detection
// radius, then takes turns of four seconds heading for its next waypoint and chasing the hero,
// and every spawningEnemyPeriod squashes, springs back and drops two minions (one on each side
// of it), never letting more than maxEnemies of its minions live at once.
//
// Waypoints are offsets from the place where it appears, so one template patrols wherever a
// wave puts it. Its minions are ordinary enemies: they join the registry, count for the kills
// and stay there to be shot when the aerial enemy itself falls.
//
// An aerial enemy whose template has no waypoints or no minion template says so once and
// fights as a plain stickman.

#include <vector>

#include <glm/glm.hpp>

#include "combat/StickmanEnemy.h"

namespace ib {

class ParticleSystem;

class StickmanEnemyAerial : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyAerial)
 public:
  StickmanEnemyAerial();
  ~StickmanEnemyAerial() override;

  // The minion's template.
  TemplateRef enemyPrefab;
  float spawningEnemyPeriod = 5.0f;
  // Minions appear at its position plus and minus this.
  glm::vec3 spawningOffset{0.8f, 0.0f, 0.0f};
  float loadingTime = 0.5f;
  float squashLoadingScale = 0.3f;
  Ref<ParticleSystem> spawningParticles;
  // Offsets from where it appears, visited in order.
  std::vector<glm::vec3> waypoints;
  int currentWaypointIndex = 0;
  bool wanderingPhase = true;
  float detectionRadius = 6.0f;
  bool enemyActivated = false;
  int maxEnemies = 5;
  // Its minions alive.
  int currentEnemies = 0;
  // What squashes before a drop (itself when empty).
  Ref<Node> loadingBody;
  // Spun without end while it is out.
  std::vector<Ref<Node>> rotors;

  void Fields(FieldVisitor& v) override;
  // The base initialisation; the patrol is anchored where it first appears.
  void OnEnable() override;
  // Wakes when the hero comes near; then patrols or chases, always facing the hero.
  void Update() override;
  // A squash cut short by being switched off springs back, so it shows whole next time.
  void OnDisable() override;

  // Where a waypoint lies in the level.
  glm::vec3 WaypointPosition(int index) const;
  // Its minions made so far (alive or not).
  int minionsMade() const { return minionsMade_; }
  bool plain() const { return plain_; }

 private:
  Task WaypointLoop();
  Task MinionLoop();
  Task DropMinions();
  void SpawnMinion(const glm::vec3& at);
  glm::vec3 origin_{0.0f};
  bool anchored_ = false;
  bool plain_ = false;
  bool told_ = false;
  // The squashing body's height at rest, taken when the enemy first appears.
  float restHeight_ = -1.0f;
  int minionsMade_ = 0;
};

}  // namespace ib
