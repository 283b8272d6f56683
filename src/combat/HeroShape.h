#pragma once
// Which touches count as the hero itself. The hero's body shapes sit on its own node or just
// below it (SelfCollider, MovementCollider); its drawn limbs and its weapon hang deeper, under
// the skeleton, and do not count.

namespace ib {

class Collider;
class StickmanDefender;

// The hero whose own body this shape is, else null.
StickmanDefender* HeroOfBodyShape(const Collider* shape);

}  // namespace ib
