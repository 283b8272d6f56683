#include "combat/StickmanDefender.h"

#include "platform/anim/FighterSkeleton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Renderer.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanDefender);
IB_AT_STARTUP(RegisterStickmanDefenderBase) { ComponentRegistry::RegisterBase("StickmanDefender", "Stickman"); }

StickmanDefender::StickmanDefender() = default;
StickmanDefender::~StickmanDefender() = default;

void StickmanDefender::Fields(FieldVisitor& v) {
  Stickman::Fields(v);
  v.Field("selfCollider", selfCollider);
  v.Field("movementCollider", movementCollider);
  v.Field("selfRenderer", selfRenderer);
  v.Field("bottomBarPlaceholder", bottomBarPlaceholder);
  v.Field("hasWeapon", hasWeapon);
  v.Field("currentProjectile", currentProjectile);
}

FighterSkeleton* StickmanDefender::skeleton() const { return GetComponent<FighterSkeleton>(); }

std::vector<Node*> StickmanDefender::AttachPoints() const {
  std::vector<Node*> out;
  if (FighterSkeleton* s = skeleton()) {
    for (auto& p : s->attachPoints) out.push_back(p.get());
  }
  return out;
}

Node* StickmanDefender::AttachPoint(int index) const {
  FighterSkeleton* s = skeleton();
  if (!s || index < 0 || index >= static_cast<int>(s->attachPoints.size())) return nullptr;
  return s->attachPoints[static_cast<std::size_t>(index)].get();
}

int StickmanDefender::AttachPointIndexOf(const Node* n) const {
  std::vector<Node*> points = AttachPoints();
  for (const Node* at = n; at; at = at->Parent()) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i] && points[i] == at) return static_cast<int>(i);
    }
    if (at == node()) break;
  }
  return -1;
}

}  // namespace ib
