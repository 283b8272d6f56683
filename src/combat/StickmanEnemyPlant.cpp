/*
 * Runs a rooted plant with two coroutines and a per-frame update. OnEnable either marks the plant
 * plain, which leaves its behaviour to the base class, or wires the spline to the tube and starts
 * the growth and the bite cycle. The head's tweens shape the stem: Update copies the head's
 * position into the spline's last anchor, and the spline's listener hands the new points to the
 * tube. The bite cycle and Update share the bitting flag, and while it is set the plant does not
 * turn.
 */
#include "combat/StickmanEnemyPlant.h"

#include "platform/anim/Spline.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TubeMesh.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyPlant);
IB_AT_STARTUP(RegisterStickmanEnemyPlantBase) { ComponentRegistry::RegisterBase("StickmanEnemyPlant", "StickmanEnemy"); }

namespace {
constexpr int kStemPointsPerSegment = 16;
constexpr int kShakeVibrato = 90;
constexpr float kShakeRandomness = 90.0f;
constexpr float kHeadOut = 0.3f;
constexpr float kHeadBack = 1.0f;
// Equals kHeadOut plus kHeadBack (0.3 + 1.0), so the cycle resumes swaying as the head gets home.
// Change the three together.
constexpr float kAfterStrike = 1.3f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr float kStemStill = 1e-3f;          // units
constexpr float kFacing = 0.2f * 3.14159265f / 180.0f;  // radians: facing the hero closely enough
}  // namespace

StickmanEnemyPlant::StickmanEnemyPlant() = default;
StickmanEnemyPlant::~StickmanEnemyPlant() = default;

void StickmanEnemyPlant::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("_splineMaker", _splineMaker);
  v.Field("head", head);
  v.Field("body", body);
  v.Field("bodyMaterial", bodyMaterial);
  v.Field("attackPlaceholder", attackPlaceholder);
  v.Field("originalHeadPlaceholder", originalHeadPlaceholder);
  v.Field("biteCooldown", biteCooldown);
  v.Field("biteSpeed", biteSpeed);
  v.Field("biteRetrieveTime", biteRetrieveTime);
  v.Field("startRadius", startRadius);
  v.Field("endRadius", endRadius);
  v.Field("attackTargetRotation", attackTargetRotation);
  v.Field("attackIdleRotation", attackIdleRotation);
  v.Field("idleRotationTime", idleRotationTime);
  v.Field("initialShakeTime", initialShakeTime);
  v.Field("initialShakeStrength", initialShakeStrength);
  v.Field("headPivotPlaceholder", headPivotPlaceholder);
  v.Field("slerpFactor", slerpFactor);
  v.Field("splashParticleSystem", splashParticleSystem);
  v.Field("chargingPosition", chargingPosition);
  v.Field("chargingTime", chargingTime);
  v.Field("attackRange", attackRange);
  v.Field("growTime", growTime);
}

TubeMesh* StickmanEnemyPlant::stem() const { return tube_.get(); }

void StickmanEnemyPlant::OnEnable() {
  BasicEnemyInitialitzation();
  if (!_splineMaker) _splineMaker = GetComponentInChildren<Spline>(true);
  if (!tube_) tube_ = GetComponentInChildren<TubeMesh>(true);
  // Every later use of these references in the stem and bite code relies on this test. A plain
  // plant also returns before its body is made kinematic and its agent is switched off, so it can
  // still walk.
  plain_ = !_splineMaker || _splineMaker->anchors.size() < 2 || !tube_ || !head || !body;
  if (plain_) {
    if (!told_) {
      told_ = true;
      Log::Warning("(StickmanEnemyPlant) " + node()->name() + " has no stem anchors: it fights as a plain stickman");
    }
    return;
  }
  SetUpStem();
  // Both sequences start together. BiteLoop first waits growTime itself, so swaying begins when
  // the head has arrived.
  StartSequence(GrowStem());
  StartSequence(BiteLoop());
  // Rooted: it never walks.
  if (rb) rb->SetIsKinematic(true);
  if (agent) agent->SetEnabled(false);
}

void StickmanEnemyPlant::SetUpStem() {
  // The listener is added once per plant. Being enabled again must not add a second one or copy
  // the material again.
  if (listener_ >= 0) return;
  if (auto* r = tube_->node()->GetComponent<Renderer>(); r && !bodyMaterial.empty()) {
    // The stem's own copy of the body material, in the stem's own colour.
    const glm::vec4 own = r->sharedMaterial()->GetColor("_Color");
    // The stem's colour has to be read before this swap, because afterwards the renderer would
    // report the body material's colour.
    r->SetMaterial(*MaterialLibrary::Get(bodyMaterial));
    r->material()->SetColor(own);
  }
  tube_->MarkDynamic();
  _splineMaker->SetPointsPerSegment(kStemPointsPerSegment);
  Ref<StickmanEnemyPlant> self(this);
  listener_ = _splineMaker->onPointsChanged.AddListener([self](const std::vector<glm::vec3>& points) {
    if (!self || !self->tube_) return;
    TubeMesh& tube = *self->tube_;
    tube.points = points;
    // The radii are sized from the first set of points only, so the number of points must stay the
    // same afterwards. Moving the last anchor keeps it, while adding anchors or changing the
    // points per segment would not.
    if (!self->radiiSet_) {
      // The stem tapers from its root to the head.
      self->radiiSet_ = true;
      const std::size_t n = points.size();
      tube.radii.resize(n);
      for (std::size_t i = 0; i < n; ++i) {
        tube.radii[i] = self->startRadius + (self->endRadius - self->startRadius) * static_cast<float>(i) / static_cast<float>(n);
      }
    }
  });
  // The listener is already in place here, so the points from this refresh reach the tube.
  _splineMaker->Refresh();
}

Task StickmanEnemyPlant::GrowStem() {
  // The head rises from the root to its resting place, the stem following it up.
  Node* h = head.get();
  // The resting place is read before the head is moved to the root. Without a placeholder the
  // head's own position is the goal, and reading it later would make the tween end where it
  // starts.
  const glm::vec3 rest = originalHeadPlaceholder ? originalHeadPlaceholder->Position() : h->Position();
  h->SetPosition(_splineMaker->node()->TransformPoint(_splineMaker->anchors.front()));
  DOMove(h, rest, growTime).SetEase(Ease::OutBack);
  co_await Wait(growTime);
}

void StickmanEnemyPlant::Update() {
  if (plain_) {
    StickmanEnemy::Update();
    return;
  }
  if (head) {
    // The stem is rebuilt only when its end has really moved (not while the head rests).
    const glm::vec3 end = _splineMaker->node()->InverseTransformPoint(head->Position());
    // Both points are in the spline node's space, where the anchors are kept, so the threshold is
    // measured there too.
    if (glm::distance(end, _splineMaker->anchors.back()) > kStemStill) _splineMaker->SetLastAnchor(end);
  }
  if (!target || bitting) return;
  const glm::vec3 to = target->Position() - node()->Position();
  // A hero straight above or below gives no horizontal direction to turn to.
  if (glm::length(glm::vec2(to.x, to.z)) < 1e-5f) return;
  // Yaw is measured from +z: a hero toward +z gives 0 degrees, one toward +x gives 90.
  const glm::quat facing = glm::angleAxis(std::atan2(to.x, to.z), kUp);
  if (glm::angle(facing * glm::inverse(node()->Rotation())) > kFacing) {
    // Each call covers the fraction slerpFactor of the angle left. At 0.2, a hero 90 degrees off
    // leaves 72, then 57.6, until the gap is under 0.2 degrees.
    node()->SetRotation(glm::slerp(node()->Rotation(), facing, slerpFactor));
  }
}

// Old tweens are killed first because these loops have no end of their own and would otherwise
// pile up. The head pivot swings by the negated angles, (-6, 0, -4) against the body's (6, 0, 4),
// to counter the lean.
void StickmanEnemyPlant::Sway() {
  DOKill(body.get(), true);
  if (headPivotPlaceholder) DOKill(headPivotPlaceholder.get(), true);
  DOLocalRotate(body.get(), attackIdleRotation, idleRotationTime).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  if (headPivotPlaceholder) {
    DOLocalRotate(headPivotPlaceholder.get(), -attackIdleRotation, idleRotationTime).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutSine);
  }
}

// Repeats without end. With the default times, strikes are about 5.3 seconds apart at the soonest:
// 3.0 cooldown, 0.6 shaking, 0.4 charge and 1.3 after the strike.
Task StickmanEnemyPlant::BiteLoop() {
  co_await Wait(growTime);
  for (;;) {
    Sway();
    co_await Wait(biteCooldown);
    // Range is tested only after the cooldown, so a hero who waits nearby is not struck early, and
    // the plant keeps swaying while nobody is near.
    co_await WaitUntil([this] { return target && glm::distance(node()->Position(), target->Position()) <= attackRange; });
    // The warning: it stops swaying and shudders.
    DOKill(body.get(), true);
    if (headPivotPlaceholder) {
      DOKill(headPivotPlaceholder.get(), true);
      headPivotPlaceholder->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    DOShakePosition(node(), initialShakeTime, initialShakeStrength, kShakeVibrato, kShakeRandomness, true);
    co_await Wait(initialShakeTime);
    // The charge: it draws back.
    DOLocalRotate(body.get(), chargingPosition, chargingTime).SetEase(chargingEase);
    if (headPivotPlaceholder) DOLocalRotate(headPivotPlaceholder.get(), chargingPosition, chargingTime).SetEase(chargingEase);
    co_await Wait(chargingTime);
    // The strike.
    DOKill(body.get(), true);
    if (headPivotPlaceholder) {
      DOKill(headPivotPlaceholder.get(), true);
      headPivotPlaceholder->SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    // The strike swings from upright and not from the drawn-back pose, so by default the body
    // turns from 0 to 40 degrees.
    body->SetLocalRotation(glm::quat(1, 0, 0, 0));
    bitting = true;
    ++bites_;
    Ref<StickmanEnemyPlant> self(this);
    Ref<Node> stemRoot = body;
    // Here biteSpeed is a duration in seconds: a larger value makes a slower strike. The callbacks
    // hold references and test them because the plant may be gone when a tween ends.
    DOLocalRotate(body.get(), attackTargetRotation, biteSpeed).OnComplete([self, stemRoot] {
      if (self && stemRoot) DOLocalRotate(stemRoot.get(), glm::vec3(0.0f), self->biteRetrieveTime);
    });
    if (attackPlaceholder && originalHeadPlaceholder) {
      // The strike point is read once, at the start of the dart, while the way home is read when
      // the dart ends.
      DOMove(head.get(), attackPlaceholder->Position(), kHeadOut).SetEase(Ease::OutQuad).OnComplete([self] {
        if (!self) return;
        if (self->splashParticleSystem) self->splashParticleSystem->Play();
        DOMove(self->head.get(), self->originalHeadPlaceholder->Position(), kHeadBack).SetEase(Ease::InOutQuad).OnComplete([self] {
          if (self) self->bitting = false;
        });
      });
    } else {
      bitting = false;
    }
    co_await Wait(kAfterStrike);
    // Turning is allowed again even if the head's return never reached its callback.
    bitting = false;
  }
}

}  // namespace ib
