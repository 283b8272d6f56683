#include "meta/QuarnCoin.h"

#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "meta/CurrencyManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/media/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/tween/NodeTweens.h"
#include "services/FxManager.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(QuarnCoin);

IB_AT_STARTUP(RegisterQuarnCoinCalls) {
  RegisterMethod<QuarnCoin>("MakeBiggerCollider", &QuarnCoin::MakeBiggerCollider);
}

void QuarnCoin::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("alreadyPicked", alreadyPicked);
  v.Field("shadow", shadow);
  v.Field("lastPosition", lastPosition);
  v.Field("up", up);
}

BoxCollider* QuarnCoin::Volume() const { return GetComponent<BoxCollider>(); }

void QuarnCoin::MakeBiggerCollider(float size) {
  if (BoxCollider* box = Volume()) box->SetSize({size, 3.25f * size, size});
}

void QuarnCoin::OnEnable() {
  // A coin taken off the screen mid-flight was already paid and shown; it does not come back.
  if (alreadyPicked && !flying_) {
    Destroy(node());
    return;
  }
  // Coins are placed and thrown out above the ground; they settle onto it.
  if (!flying_ && !alreadyPicked && engine()) StartSequence(DropToGround());
}

Task QuarnCoin::DropToGround() {
  // A coin thrown out of a crate lands first.
  co_await NextFrame();
  Node* coin = node();
  co_await WaitUntil([coin] { return !IsTweening(coin); });
  if (!alreadyPicked) DOMoveY(coin, 0.0f, kDropTime);
}

void QuarnCoin::Update() {
  const glm::vec3 now = node()->Position();
  if (shadow && shadow->activeSelf() && now != lastPosition) {
    RaycastHit hit;
    if (Physics::Raycast(now, glm::vec3(0.0f, -1.0f, 0.0f), hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                         QueryTriggerInteraction::IGNORE)) {
      shadow->SetPosition(hit.point + 0.1f * up);
    }
  }
  lastPosition = now;
}

void QuarnCoin::OnTriggerEnter(Collider* other) {
  if (!other || alreadyPicked) return;
  Node* touched = other->node();
  // The magnet's attraction sphere hangs under the hero but only pulls; it never picks up.
  if (touched->GetComponent("MagnetTrigger")) return;
  if (!touched->GetComponentInParent<StickmanDefender>()) return;
  alreadyPicked = true;
  GameManager* gm = GameManager::get();
  FxManager* fx = gm && gm->fxManager ? gm->fxManager.get() : engine()->FindObjectOfType<FxManager>(false);
  if (fx) fx->MakeCoinPickup(node()->Position());
  if (BoxCollider* box = Volume()) box->SetEnabled(false);
  // The ground is no longer under a coin in the air.
  if (shadow) shadow->SetActive(false);
  if (CurrencyManager* coins = CurrencyManager::get()) {
    coins->AddCoinsInFlight(1, CurrencyManager::kFromPickup);
    flying_ = true;
  }
  StartSequence(FlyToCounter());
  if (fx) fx->CoinVibration();
  Haptics::Play(HapticPattern::LightImpact);
  Audio::Play(sounds::kCoin);
}

Task QuarnCoin::FlyToCounter() {
  GameManager* gm = GameManager::get();
  Node* cameraNode = gm && gm->mainCamera ? gm->mainCamera.get() : nullptr;
  Camera* camera = cameraNode ? cameraNode->GetComponent<Camera>() : Camera::Main();
  if (!cameraNode && camera) cameraNode = camera->node();
  if (!camera || !cameraNode) {
    Arrive();
    co_return;
  }
  DOKill(node());
  node()->SetParent(cameraNode, true);
  // The counter sits in the top right corner of the screen.
  glm::vec2 corner(static_cast<float>(Screen::width), 0.0f);
  CurrencyManager* coins = CurrencyManager::get();
  if (coins && coins->currencyImage) corner = coins->currencyImage->node()->Position();
  const glm::vec3 target =
      cameraNode->InverseTransformPoint(camera->ScreenToWorldPoint(glm::vec3(corner, kFlightDepth)));
  DOScale(node(), glm::vec3(-0.19f), 0.7f).SetRelative().SetDelay(0.4f);
  while (glm::distance(node()->LocalPosition(), target) > kArrivalDistance) {
    const glm::vec3 here = node()->LocalPosition();
    const glm::vec3 toTarget = target - here;
    const float step = kFlightSpeed * Time::deltaTime();
    const float length = glm::length(toTarget);
    node()->SetLocalPosition(length <= step ? target : here + toTarget * (step / length));
    co_await NextFrame();
  }
  Arrive();
  node()->SetActive(false);
}

void QuarnCoin::Arrive() {
  if (!flying_) return;
  flying_ = false;
  if (CurrencyManager* coins = CurrencyManager::get()) coins->ShowArrived(1);
}

void QuarnCoin::OnDisable() {
  // A coin taken off the screen before it reached the counter still shows there.
  Arrive();
}

}  // namespace ib
