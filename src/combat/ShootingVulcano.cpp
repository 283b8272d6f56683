/*
 * Counts play time toward a shot, animates the node's height, then launches a rock with an
 * impulse. Update runs the count, Shoot starts the tween and the tween's completion calls Spit. A
 * missing template ends the shot quietly, and the count goes on.
 */
#include "combat/ShootingVulcano.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ShootingVulcano);

namespace {
constexpr float kSquash = 0.01f;
constexpr float kRockLifetime = 2.0f;
}  // namespace

void ShootingVulcano::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("shootFrequency", shootFrequency);
  v.Field("initialDelay", initialDelay);
  v.Field("projectilePrefab", projectilePrefab);
  v.Field("shootForce", shootForce);
  v.Field("shootPoint", shootPoint);
  v.Field("animTime", animTime);
}

// A negative start delays the first shot only: a delay of 2 and a frequency of 3 make it come
// after 5 seconds of play.
void ShootingVulcano::Awake() { shootCount = -initialDelay; }

void ShootingVulcano::Update() {
  // Only while a level is played: the menu and the results keep the count where it is.
  GameManager* gm = GameManager::get();
  if (!gm || gm->currentState != GameState::Playing) return;
  shootCount += Time::deltaTime();
  if (shootCount >= shootFrequency) {
    Shoot();
    // The overshoot is dropped, so 3.2 goes back to 0, and one long frame gives one shot.
    shootCount = 0.0f;
  }
}

void ShootingVulcano::Shoot() {
  DOScaleY(node(), kSquash, animTime).SetRelative().SetLoops(2, LoopType::Yoyo).OnComplete([this] { Spit(); });
}

void ShootingVulcano::Spit() {
  Engine* engine = this->engine();
  const Node* rockTemplate = engine ? engine->Templates().Get(projectilePrefab.name) : nullptr;
  if (!rockTemplate) return;
  Node* mouth = shootPoint ? shootPoint.get() : node();
  Node* rock = engine->Templates().Instantiate(projectilePrefab.name, mouth->Position(), rockTemplate->LocalRotation());
  if (!rock) return;
  if (auto* rb = rock->GetComponent<Rigidbody>()) rb->AddImpulse(shootForce);
  Destroy(rock, kRockLifetime);
}

}  // namespace ib
