/*
 * Keeps a list of enabled canvases, works out how reference units map to screen pixels, and writes
 * that scale onto root canvas nodes. Scale and size are computed from Screen on each call, so
 * nothing cached can go stale, but a node keeps its old scale until ApplyLayout runs again.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(Canvas);

namespace {
std::vector<Canvas*>& Enabled() {
  static std::vector<Canvas*> v;
  return v;
}
long long g_enableCounter = 0;
}  // namespace

void Canvas::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("referenceResolution", referenceResolution);
  v.Field("matchWidthOrHeight", matchWidthOrHeight);
  v.Field("sortOrder", sortOrder);
}

void Canvas::Awake() {
  if (!node()->GetComponent<RectTransform>()) node()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
  // Enabling again takes a new, higher number, so the canvas moves behind its equals in the sort
  // and draws after them.
  enableOrder_ = ++g_enableCounter;
  auto& v = Enabled();
  if (std::find(v.begin(), v.end(), this) == v.end()) v.push_back(this);
}

void Canvas::OnDisable() { std::erase(Enabled(), this); }

float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  // Guards the logarithms, and keeps Size from dividing by zero.
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  float logW = std::log2(screen.x / reference.x);
  float logH = std::log2(screen.y / reference.y);
  float m = std::clamp(match, 0.0f, 1.0f);
  // Blending logarithms gives a geometric mean: 1080x2400 against 1080x1920 at match 0.5 has
  // ratios 1 and 1.25, giving about 1.118, not 1.125.
  return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ScaleFactor() const {
  return ScaleFor({static_cast<float>(Screen::width), static_cast<float>(Screen::height)},
                  referenceResolution, matchWidthOrHeight);
}

glm::vec2 Canvas::Size() const {
  float s = ScaleFactor();
  return glm::vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) / s;
}

// An ancestor canvas counts without a check that it is enabled.
bool Canvas::IsRootCanvas() const {
  for (Node* p = node() ? node()->Parent() : nullptr; p; p = p->Parent()) {
    if (p->GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::ApplyLayout() {
  Node* n = node();
  if (!n || !IsRootCanvas()) return;
  float s = ScaleFactor();
  const glm::vec3& p = n->LocalPosition();
  if (p.x != 0.0f || p.y != 0.0f) n->SetLocalPosition({0.0f, 0.0f, p.z});
  const glm::vec3& sc = n->LocalScale();
  if (sc.x != s || sc.y != s) n->SetLocalScale({s, s, 1.0f});
}

RectTransform* Canvas::rectTransform() const {
  return node() ? node()->GetComponent<RectTransform>() : nullptr;
}

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
  std::vector<Canvas*> out;
  for (Canvas* c : Enabled()) {
    if (c->isActiveAndEnabled() && !c->IsDestroyed() && c->IsRootCanvas()) out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    // Enable numbers are unique, so the order is fixed even though std::sort is not stable.
    if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
    return a->enableOrder_ < b->enableOrder_;
  });
  return out;
}

}  // namespace ib
