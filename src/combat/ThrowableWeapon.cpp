/*
 * Registers the thrown weapon and works from the shot's own node: one helper clones the impact
 * template at its place, the other clones the shot itself and pushes the clones. Without an engine
 * both do nothing.
 */
#include "combat/ThrowableWeapon.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Rigidbody.h"

namespace ib {

IB_REGISTER_COMPONENT(ThrowableWeapon);

namespace {
constexpr float kSplitDegrees = 17.0f;
}

void ThrowableWeapon::Fields(FieldVisitor& v) {
  Weapon::Fields(v);
  v.Field("onImpactParticles", onImpactParticles);
  v.Field("splitInMultipleShoots", splitInMultipleShoots);
}

void ThrowableWeapon::SpawnImpactParticles() const {
  Engine* engine = this->engine();
  if (!engine || onImpactParticles.empty()) return;
  engine->Templates().Instantiate(onImpactParticles.name, node()->Position(), node()->Rotation());
}

void ThrowableWeapon::SplitInThree(const glm::vec3& force) const {
  Engine* engine = this->engine();
  if (!engine) return;
  Node* shot = node();
  for (float degrees : {-kSplitDegrees, kSplitDegrees}) {
    Node* copy = engine->Templates().InstantiateCopy(*shot, nullptr);
    if (!copy) continue;
    copy->SetPositionAndRotation(shot->Position(), shot->Rotation());
    // The copy is made without a parent, so its local scale has to be the shot's whole world
    // scale.
    copy->SetLocalScale(shot->LossyScale());
    // Turning about the vertical keeps the strength: a force of (0, 0, 10) becomes about (-2.9, 0,
    // 9.6) and (2.9, 0, 9.6).
    if (auto* body = copy->GetComponent<Rigidbody>()) {
      body->AddImpulse(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * force);
    }
  }
}

}  // namespace ib
