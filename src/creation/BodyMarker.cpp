/*
 * Follows the pointer while isDragging is set and holds a claim on at most one stroke. Setup
 * starts the drag; Update then calls DragTo with the finger or mouse position and, on release,
 * Drop. The claim is kept at both ends, relatedPart here and asignedMarker on the stroke, so code
 * that changes one has to change the other.
 */
#include "creation/BodyMarker.h"

#include <algorithm>

#include "creation/CharacterMaker.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "creation/RiggingManager.h"
#include "creation/RiggingPlan.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(BodyMarker);

BodyMarker::BodyMarker() = default;
BodyMarker::~BodyMarker() = default;

void BodyMarker::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("rTransform", rTransform);
  v.Field("bodyPart", bodyPart);
  v.Field("markerColor", markerColor);
  v.Field("castRadius", castRadius);
  v.Field("castBack", castBack);
  v.Field("castDistance", castDistance);
}

void BodyMarker::Awake() {
  if (!rTransform) rTransform = GetComponent<RectTransform>();
}

void BodyMarker::OnDestroy() {
  // The stroke is freed only if it still names this marker; its colour is left as it is.
  if (relatedPart && relatedPart->asignedMarker.get() == this) relatedPart->asignedMarker = nullptr;
}

void BodyMarker::Setup(BodyPart part, const glm::vec4& color) {
  bodyPart = part;
  markerColor = color;
  if (auto* img = GetComponent<Image>()) img->SetColor(color);
  isDragging = true;
}

glm::vec3 BodyMarker::WorldPoint() const {
  DrawManager* dm = DrawManager::get();
  Camera* cam = dm ? dm->cam.get() : nullptr;
  if (!cam) return glm::vec3(0.0f);
  return cam->ScreenToWorldPoint(glm::vec3(screen_, dm->drawLineDistance));
}

void BodyMarker::Update() {
  if (!isDragging) return;
  glm::vec2 pointer = Input::mousePosition();
  bool released = !Input::GetMouseButton(0);
  // While a finger is down, the touch overrides the mouse for both position and release.
  if (Input::touchCount() > 0) {
    Touch t = Input::GetTouch(0);
    pointer = t.position;
    released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  }
  // The last move comes before the drop, so Drop decides on the stroke under the point of release.
  DragTo(pointer);
  if (released) Drop();
}

void BodyMarker::DragTo(glm::vec2 screenPoint) {
  screen_ = screenPoint;
  if (rTransform) rTransform->SetScreenPosition(screenPoint);
  DrawManager* dm = DrawManager::get();
  Camera* cam = dm ? dm->cam.get() : nullptr;
  if (!cam) return;
  const glm::vec3 p = WorldPoint();
  glm::vec3 dir = p - cam->node()->Position();
  if (glm::length(dir) < 1e-6f) return;
  dir = glm::normalize(dir);
  RaycastHit hit;
  MonsterBodyPart* part = nullptr;
  // With the default fields the sweep starts 0.25 before the drawing point and ends 0.25 behind
  // it, so strokes slightly off that depth are found too.
  if (Physics::SphereCast(p - castBack * dir, castRadius, dir, hit, castDistance) && hit.node()) {
    part = hit.node()->GetComponentInParent<MonsterBodyPart>();
  }
  if (!part) {
    ReleasePart();
    return;
  }
  if (relatedPart && relatedPart.get() != part) ReleasePart();
  // A stroke held by another marker is not taken over. One already held by this marker is skipped
  // as well, or lastColor would be overwritten with the marker's own tint.
  if (!part->asignedMarker) {
    lastColor = part->CurrentColor();
    part->SetColor(markerColor);
    part->asignedMarker = this;
    relatedPart = part;
  }
}

void BodyMarker::ReleasePart() {
  MonsterBodyPart* part = relatedPart.get();
  if (!part) return;
  part->SetColor(lastColor);
  if (part->asignedMarker.get() == this) part->asignedMarker = nullptr;
  relatedPart = nullptr;
}

void BodyMarker::Drop() {
  isDragging = false;
  RiggingManager* rm = RiggingManager::get();
  if (!relatedPart) {
    // The manager's list drops its entry along with the node, so it keeps no reference to a
    // removed marker.
    if (rm) std::erase_if(rm->bodyMarkers, [this](const Ref<BodyMarker>& m) { return m.get() == this; });
    Destroy(node());
    return;
  }
  CharacterMaker* maker = CharacterMaker::get();
  const float centerX = maker ? maker->CurrentBodyBounds().center.x : 0.0f;
  bodyPart = SideOfDroppedMarker(bodyPart, WorldPoint().x, centerX);
}

}  // namespace ib
