/*
 * Finds the hero a collision shape belongs to by checking the shape's node, then that node's
 * direct parent, and no higher.
 */
#include "combat/HeroShape.h"

#include "combat/StickmanDefender.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"

namespace ib {

StickmanDefender* HeroOfBodyShape(const Collider* shape) {
  if (!shape) return nullptr;
  Node* n = shape->node();
  if (auto* hero = n->GetComponent<StickmanDefender>()) return hero;
  Node* parent = n->Parent();
  return parent ? parent->GetComponent<StickmanDefender>() : nullptr;
}

}  // namespace ib
