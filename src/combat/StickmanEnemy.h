#pragma once
// The base of every enemy fighter. It stands facing the hero until the hero comes within its
// activation radius, then chases it over the level's navigation surface. Touching the hero
// strikes it (at most once per attack cooldown), with a lunge when its template asks for one;
// enemies that keep their distance stop at attack range and dash at the hero instead. A shot
// of the hero knocks it back for a tenth of a second (its agent stopped, the hero set as its
// destination again afterwards); a giant hero crushes it on touch. It joins the enemy registry
// when it is made and leaves it when it dies or goes away.
//
// The plain stickman is this class with its own template (Enemy_Stickman); the special kinds
// derive from it and bring their own enable step and frame tick.

#include <glm/glm.hpp>

#include "combat/Stickman.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

namespace ib {

class StickmanDefender;

class StickmanEnemy : public Stickman {
  IB_COMPONENT(StickmanEnemy)
 public:
  // What it chases and strikes: the hero in play.
  Ref<Node> target;
  bool movesTowardsTarget = true;
  Ref<Rigidbody> rb;
  Ref<NavMeshAgent> agent;
  // Set one frame after the enable step when the enemy chases.
  bool movingTowardsTarget = false;
  // Its death wins the level (opens the boss loot on a boss level).
  bool triggersWinLevelAfterDeath = false;
  float repelForce = 100.0f;
  bool makesHurtSequence = true;
  bool doMeleeHitAnimation = false;
  bool keepDistanceWhenAttacking = false;
  bool customRotation = false;
  float customRotationSpeed = 20.0f;
  bool attackEnabled = true;
  bool hurtSequence = false;
  float enemyActivationRadius = 10000.0f;
  float enemyAttackRange = 1.0f;
  bool baseEnemyBehaviourActivated = false;
  bool isDashing = false;
  Ref<Node> meleeAttackHelperPivot;

  void Fields(FieldVisitor& v) override;
  // Health and bars, its place in the registry, who turns it.
  void Awake() override;
  // The enable step: every kind runs the base initialisation from its own.
  void OnEnable() override;
  // Activation, the chase and the dash.
  void Update() override;
  // Leaves the registry and takes its lunge pivot along.
  void OnDestroy() override;
  // Touching the hero strikes it; a giant hero crushes the enemy instead.
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;

  // The enable step's work: the hero as target, its body and agent, the chase a frame later.
  void BasicEnemyInitialitzation();
  // Starts the chase one frame from now.
  void InitAttackBehaviour();
  // Sends the agent toward the hero (and turns toward it with customRotation).
  void MoveTowardsTarget();
  // Faces the hero, turning about the vertical axis only.
  void LookToTarget();
  // Whether the enemy stands outside the level camera's view.
  bool IsOutOfScreen() const;
  // The lunge: the enemy stretches toward the ground in front of the hero and back.
  virtual void DoMeleeAttackAnimation();
  // The knock-back of a hit from the attacker.
  void GetDamageSequence(Node* attacker);
  // A shot of the hero: it stops, is knocked back and loses the level's damage per hit.
  void GetProjectileHit(Node* attacker) override;
  // A strike at the hero, gated by the attack cooldown.
  void AttackTarget(StickmanDefender* hero);

 protected:
  void DisplayDamageEffects(Node* attacker) override;
  // The dash of an enemy that keeps its distance: at the hero and back, 1.15 s apart.
  Task DoPseudoMeleeAttackAnimation();
  // The walk of the model's legs follows the agent's speed (kinds with a frame tick of their
  // own call it there).
  void ShowWalking();

 private:
  Task StartChaseNextFrame();
  Task KnockBack(glm::vec3 from);
  Task StrikeCooldown();
  void TouchedSomething(const Collision& c);
  Ref<Animator> animator_;
  // Where the enemy hangs outside a lunge.
  Ref<Node> lungeParent_;
};

}  // namespace ib
