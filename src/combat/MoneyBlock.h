#pragma once
// A block that bursts into money when a thrown weapon or the hero touches it: a puff of coins
// and, by chance, an object (a coin to collect). An enemy or a killer zone that reaches it
// first only breaks it. A block carried by an enemy stays visible when it pays out.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class MoneyBlock : public Component {
  IB_COMPONENT(MoneyBlock)
 public:
  TemplateRef moneyParticles;
  float apparitionProbability = 1.0f;
  TemplateRef probableObject;
  // Added to the block's position for everything it spawns.
  glm::vec3 localSpawningOffset{0.0f};

  void Fields(FieldVisitor& v) override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

  // Pays out: the coin puff, the probable object by chance, and the block goes.
  void SpawnMoney();
  // Breaks without paying: the puff only.
  void DestroyWithoutSpawningMoney();
  // True for an enemy fighter's node (money blocks carried by enemies stay shown).
  static bool IsEnemy(const Node& n);

 private:
  void OnTouch(Collider* other);
  glm::vec3 SpawnPoint() const;
  void Puff() const;
  bool spent_ = false;
};

}  // namespace ib
