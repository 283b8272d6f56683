/*
 * Scales an enemy's node up from zero to the size it had at Start, then hands over to an endless
 * bob.
 */
#include "combat/StickmanEnemyAnimation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyAnimation);

namespace {
constexpr float kGrowTime = 0.3f;
constexpr float kBreathTime = 0.3f;
constexpr float kBreathDepth = 0.02f;
}  // namespace

void StickmanEnemyAnimation::Start() {
  Node* n = node();
  // Read before the zeroing below, or the target size would be zero too.
  const glm::vec3 full = n->LocalScale();
  n->SetLocalScale(glm::vec3(0.0f));
  DOScale(n, full, kGrowTime).OnComplete([n, full] {
    DOScale(n, full + glm::vec3(0.0f, kBreathDepth, 0.0f), kBreathTime).SetLoops(-1, LoopType::Yoyo);
  });
}

}  // namespace ib
