#pragma once
// The player's hero: a fighter whose body is the player's drawing. Its template stands on the
// fighter skeleton, whose ordered attach points receive the drawn parts at rigging; it carries
// the collision boxes and the renderer whose centre the drawing is centred on.

#include <vector>

#include "combat/Stickman.h"

namespace ib {

class BoxCollider;
class Renderer;
class FighterSkeleton;

class StickmanDefender : public Stickman {
  IB_COMPONENT(StickmanDefender)
 public:
  StickmanDefender();
  ~StickmanDefender() override;

  // The hero's own collision box and the one it walks with (sized to the drawing when sent).
  Ref<BoxCollider> selfCollider;
  Ref<BoxCollider> movementCollider;
  // The template's stand-in body: the drawing's centre is put where this renderer's centre is.
  Ref<Renderer> selfRenderer;
  Ref<Node> bottomBarPlaceholder;
  // The weapon the hero holds (set when a weapon is attached).
  bool hasWeapon = false;
  Ref<Node> currentProjectile;

  void Fields(FieldVisitor& v) override;

  FighterSkeleton* skeleton() const;
  // The attach points in rigging order (0 head, 1 torso, 2 left arm, 3 right leg, 4 right arm,
  // 5 left leg); empty when the template has no skeleton.
  std::vector<Node*> AttachPoints() const;
  Node* AttachPoint(int index) const;
  // The index of the attach point the node hangs under (the nearest one above it), or -1.
  int AttachPointIndexOf(const Node* node) const;
};

}  // namespace ib
