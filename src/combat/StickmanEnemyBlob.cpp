#include "combat/StickmanEnemyBlob.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/nav/NavMesh.h"
#include "platform/render/ParticleSystem.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyBlob);
IB_AT_STARTUP(RegisterStickmanEnemyBlobBase) {
  ComponentRegistry::RegisterBase("StickmanEnemyBlob", "StickmanEnemy");
  RegisterMethod<StickmanEnemyBlob>("MultiplyHimself", &StickmanEnemyBlob::MultiplyHimself);
}

namespace {

// How far from where it should appear a half may be put down on the surface instead.
constexpr float kSurfaceSearch = 3.0f;

// The half's place: the point beside the blob, or the nearest point of the walkable surface to
// it when it lies off the surface (a blob dying at the edge of the path).
glm::vec3 OnTheSurface(const glm::vec3& wanted, const glm::vec3& blob) {
  if (!NavMesh::current()) return wanted;
  NavMeshHit hit;
  if (!NavMesh::SamplePosition(wanted, hit, kSurfaceSearch)) return blob;
  const glm::vec2 off(hit.position.x - wanted.x, hit.position.z - wanted.z);
  return glm::length(off) < 0.05f ? wanted : hit.position;
}

}  // namespace

void StickmanEnemyBlob::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("childEnemies", childEnemies);
  v.Field("decreaseScale", decreaseScale);
  v.Field("spawningOffset", spawningOffset);
  v.Field("multiplyParticles", multiplyParticles);
  v.Field("currentBlobStep", currentBlobStep);
  v.Field("maxSteps", maxSteps);
}

void StickmanEnemyBlob::OnEnable() {
  BasicEnemyInitialitzation();
  // Enabled again after the hidden wait of its wave: still one split, not two.
  if (deathListener_ == 0) deathListener_ = OnStickmanDeath.AddListener([this] { MultiplyHimself(); });
  CanSplit();
}

bool StickmanEnemyBlob::CanSplit() {
  Engine* e = engine();
  const bool known = !childEnemies.empty() && e && e->Templates().Has(childEnemies.name);
  if (!known && !warned_) {
    warned_ = true;
    Log::Warning("StickmanEnemyBlob " + node()->name() + " lacks a smaller blob to split into (" +
                 (childEnemies.empty() ? std::string("none named") : childEnemies.name) + "): it dies as a plain stickman");
  }
  return known;
}

void StickmanEnemyBlob::MultiplyHimself() {
  if (alreadyMultiplied || currentBlobStep <= 0) return;
  alreadyMultiplied = true;
  Engine* e = engine();
  if (!e || !CanSplit()) return;
  const glm::vec3 at = node()->Position();
  if (!multiplyParticles.empty()) {
    if (Node* fx = e->Templates().Instantiate(multiplyParticles.name, at, glm::quat(1, 0, 0, 0))) {
      if (auto* p = fx->GetComponent<ParticleSystem>()) p->Play();
    }
  }
  const glm::vec3 childScale = node()->LocalScale() * (1.0f - decreaseScale);
  const glm::quat turned = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 right(1.0f, 0.0f, 0.0f);
  for (const float side : {1.0f, -1.0f}) {
    const glm::vec3 where = OnTheSurface(at + side * right * spawningOffset, at);
    Node* child = e->Templates().Instantiate(childEnemies.name, where, turned, node()->Parent());
    if (!child) continue;
    child->SetLocalScale(childScale);
    if (auto* blob = child->GetComponent<StickmanEnemyBlob>()) blob->currentBlobStep = currentBlobStep - 1;
  }
}

}  // namespace ib
