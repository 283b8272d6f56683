/*
 * Works out a widget's rectangle from its anchors, pivot and size, and maps between its own space
 * and screen pixels. Results are computed on demand by climbing to the nearest RectTransform
 * above; only the sorted component list is cached. The node's local position is shared with code
 * that moves nodes directly: the last value written here is remembered, and a difference found
 * later is taken as a move and folded into anchoredPosition_. Reads such as LocalToScreen can
 * therefore change both the widget and its node.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiEffects.h"

namespace ib {

IB_REGISTER_COMPONENT(RectTransform);

void RectTransform::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("anchorMin", anchorMin_);
  v.Field("anchorMax", anchorMax_);
  v.Field("pivot", pivot_);
  v.Field("anchoredPosition", anchoredPosition_);
  v.Field("sizeDelta", sizeDelta_);
}

void RectTransform::OnCloned(const Component& source) {
  // The copy's node carries the source node's local position; keep knowing whether that
  // position was written by the layout or by someone moving the node.
  const auto& src = static_cast<const RectTransform&>(source);
  written_ = src.written_;
  hasWritten_ = src.hasWritten_;
}

Canvas* RectTransform::OwnRootCanvas() const {
  Node* n = node();
  if (!n) return nullptr;
  Canvas* c = n->GetComponent<Canvas>();
  if (!c) return nullptr;
  for (Node* p = n->Parent(); p; p = p->Parent()) {
    // A canvas below another canvas is laid out like an ordinary widget, so it does not count as a
    // root.
    if (p->GetComponent<Canvas>()) return nullptr;
  }
  return c;
}

Canvas* RectTransform::RootCanvas() const {
  Canvas* top = nullptr;
  for (Node* p = node(); p; p = p->Parent()) {
    // Overwritten on the way up, so the highest canvas wins.
    if (Canvas* c = p->GetComponent<Canvas>()) top = c;
  }
  return top;
}

RectTransform* RectTransform::ParentRectTransform() const {
  Node* n = node();
  if (!n || OwnRootCanvas()) return nullptr;
  // Plain nodes in between are skipped for the layout rectangle.
  for (Node* p = n->Parent(); p; p = p->Parent()) {
    if (auto* rt = p->GetComponent<RectTransform>()) return rt;
  }
  return nullptr;
}

UiRect RectTransform::ParentRect() {
  if (RectTransform* p = ParentRectTransform()) return p->rect();
  // A loose UI tree is laid out on the screen, one unit to the pixel.
  return {glm::vec2(0.0f), glm::vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height))};
}

UiRect RectTransform::rect() {
  // A root canvas ignores its anchors and pivot: its space starts at (0, 0) and has the canvas's
  // size.
  if (Canvas* c = OwnRootCanvas()) return {glm::vec2(0.0f), c->Size()};
  UiRect parent = ParentRect();
  // In an 800 x 600 parent, anchors (0, 0) to (1, 0.5) with sizeDelta (-20, 40) give 780 x 340.
  // With a centred pivot the rectangle then starts at (-390, -170), as the pivot is the origin of
  // the widget's space.
  glm::vec2 size = parent.size * (anchorMax_ - anchorMin_) + sizeDelta_;
  return {-pivot_ * size, size};
}

RectTransform::Layout RectTransform::LayoutIn(const UiRect& parentRect) {
  Layout out;
  glm::vec2 size = parentRect.size * (anchorMax_ - anchorMin_) + sizeDelta_;
  out.rect = {-pivot_ * size, size};
  // Not just a calculation: this also syncs the node's position with the layout.
  out.pivotPosition = PivotPositionIn(parentRect);
  return out;
}

glm::vec2 RectTransform::PivotPositionIn(const UiRect& parentRect) {
  // The point anchoredPosition_ is measured from. With a parent from -400 to 400 and anchors 0.25
  // and 0.75, a pivot of 0.5 puts it at 0.
  glm::vec2 ref = parentRect.min + parentRect.size * glm::mix(anchorMin_, anchorMax_, pivot_);
  Node* n = node();
  if (!n) return ref + anchoredPosition_;
  // Before the first write the layout values win over whatever position the node has. Afterwards,
  // with the reference at 100 and 130 last written, a node found at 150 makes anchoredPosition_
  // 50.
  if (hasWritten_) {
    const glm::vec3& lp = n->LocalPosition();
    // Someone moved the node (a tween, SetPosition, a re-parent): the widget follows it.
    if (lp.x != written_.x || lp.y != written_.y) anchoredPosition_ = glm::vec2(lp.x, lp.y) - ref;
  }
  glm::vec2 p = ref + anchoredPosition_;
  WriteNodePosition(p);
  return p;
}

void RectTransform::WriteNodePosition(glm::vec2 local) {
  Node* n = node();
  if (!n) return;
  const glm::vec3& lp = n->LocalPosition();
  // The node is only touched when x or y differs, and its z is kept.
  if (!hasWritten_ || lp.x != local.x || lp.y != local.y) n->SetLocalPosition({local.x, local.y, lp.z});
  written_ = local;
  hasWritten_ = true;
}

glm::vec2 RectTransform::anchoredPosition() {
  // Picks up a move of the node first, so the value returned is current. A root canvas's node is
  // not placed by this layout, so it is left out.
  if (node() && !OwnRootCanvas()) PivotPositionIn(ParentRect());
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
  // The new value replaces any move of the node not yet picked up.
  anchoredPosition_ = p;
  if (!node() || OwnRootCanvas()) return;
  UiRect parent = ParentRect();
  glm::vec2 ref = parent.min + parent.size * glm::mix(anchorMin_, anchorMax_, pivot_);
  WriteNodePosition(ref + p);
}

namespace {
// Runs a change of the layout values with the node's position synced before and after.
template <class F>
void ChangeLayout(RectTransform& rt, F&& change) {
  // The first call measures a pending move against the old anchors and pivot; the second places
  // the node by the new ones. Without the first, that move would be measured from the wrong point.
  rt.anchoredPosition();
  change();
  rt.anchoredPosition();
}
}  // namespace

void RectTransform::SetAnchorMin(glm::vec2 a) {
  ChangeLayout(*this, [&] { anchorMin_ = a; });
}
void RectTransform::SetAnchorMax(glm::vec2 a) {
  ChangeLayout(*this, [&] { anchorMax_ = a; });
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
  ChangeLayout(*this, [&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(glm::vec2 p) {
  ChangeLayout(*this, [&] { pivot_ = p; });
}
// The size has no part in the node's own reference point, so no sync is needed.
void RectTransform::SetSizeDelta(glm::vec2 s) { sizeDelta_ = s; }

void RectTransform::Set(glm::vec2 anchorMinValue, glm::vec2 anchorMaxValue, glm::vec2 anchoredPositionValue,
                        glm::vec2 sizeDeltaValue, glm::vec2 pivotValue) {
  anchorMin_ = anchorMinValue;
  anchorMax_ = anchorMaxValue;
  pivot_ = pivotValue;
  sizeDelta_ = sizeDeltaValue;
  // Comes last because it computes the reference point from the anchors and pivot set above.
  SetAnchoredPosition(anchoredPositionValue);
}

void RectTransform::Stretch(glm::vec4 m) {
  anchorMin_ = {0.0f, 0.0f};
  anchorMax_ = {1.0f, 1.0f};
  // The margins are low x, low y, high x, high y. With 10 and 30 across a 200 wide parent and
  // pivot 0.5, sizeDelta is -40 and the position -10, so the widget runs from 10 to 170.
  sizeDelta_ = {-(m.x + m.z), -(m.y + m.w)};
  SetAnchoredPosition({m.x * (1.0f - pivot_.x) - m.z * pivot_.x, m.y * (1.0f - pivot_.y) - m.w * pivot_.y});
}

void RectTransform::SetSize(glm::vec2 size) {
  UiRect parent = ParentRect();
  // The size formula solved for sizeDelta_, using the parent's present size. When the anchors are
  // apart, the widget still resizes with its parent later.
  sizeDelta_ = size - parent.size * (anchorMax_ - anchorMin_);
}

Affine2 RectTransform::LocalMatrix(glm::vec2 pivotPosition) const {
  Node* n = node();
  if (!n) return Affine2::Translate(pivotPosition);
  // Only the x and y parts of the first two columns are used, each scaled by its axis: a 60 degree
  // turn about y leaves half the width.
  glm::mat3 r = glm::mat3_cast(n->LocalRotation());
  glm::vec3 s = n->LocalScale();
  // The overlay is seen straight on: a turn about x or y flattens the widget, as it would look.
  glm::mat2 m(r[0][0] * s.x, r[0][1] * s.x, r[1][0] * s.y, r[1][1] * s.y);
  return {m, pivotPosition};
}

const UiParts& RectTransform::Parts() {
  Node* n = node();
  if (!n) return parts_;
  const auto& comps = n->Components();
  // Compared by instance id and order, not by address, which a new component could reuse. The
  // cached raw pointers are only good after this check, so callers should go through Parts() each
  // time.
  bool same = comps.size() == partsSeen_.size();
  for (std::size_t i = 0; same && i < comps.size(); ++i) same = comps[i]->InstanceId() == partsSeen_[i];
  if (same) return parts_;
  // The node's components changed since the last look: sort them again.
  parts_ = UiParts{};
  partsSeen_.clear();
  for (const auto& c : comps) {
    Component* raw = c.get();
    partsSeen_.push_back(raw->InstanceId());
    if (auto* g = dynamic_cast<Graphic*>(raw)) parts_.graphics.push_back(g);
    if (auto* g = dynamic_cast<CanvasGroup*>(raw)) parts_.groups.push_back(g);
    // The first mask, shadow and outline win, while all graphics and groups are kept.
    if (auto* m = dynamic_cast<RectMask2D*>(raw); m && !parts_.mask) parts_.mask = m;
    if (auto* s = dynamic_cast<Shadow*>(raw); s && !parts_.shadow) parts_.shadow = s;
    if (auto* o = dynamic_cast<Outline*>(raw); o && !parts_.outline) parts_.outline = o;
  }
  return parts_;
}

Affine2 RectTransform::LocalToScreen() {
  if (Canvas* c = OwnRootCanvas()) return Affine2::Scale(glm::vec2(c->ScaleFactor()));
  RectTransform* p = ParentRectTransform();
  Affine2 parentMap = p ? p->LocalToScreen() : Affine2{};
  // The widget's own matrix applies first, then the parent's map.
  return parentMap * LocalMatrix(PivotPositionIn(ParentRect()));
}

std::array<glm::vec2, 4> RectTransform::GetWorldCorners() {
  UiRect r = rect();
  Affine2 m = LocalToScreen();
  return {m.Apply(r.min), m.Apply({r.max().x, r.min.y}), m.Apply(r.max()), m.Apply({r.min.x, r.max().y})};
}

// The upright box around the four corners, so for a turned widget it is larger than the widget.
UiRect RectTransform::ScreenRect() {
  auto c = GetWorldCorners();
  glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
  glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
  return UiRect::FromMinMax(lo, hi);
}

// The pivot is the origin of the widget's space, so the translation is where it lands on screen.
glm::vec2 RectTransform::ScreenPosition() { return LocalToScreen().t; }

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
  if (OwnRootCanvas()) return;
  RectTransform* p = ParentRectTransform();
  Affine2 parentMap = p ? p->LocalToScreen() : Affine2{};
  Affine2 inv;
  // A parent flattened to zero scale cannot be inverted; the widget then stays where it is.
  if (!parentMap.Inverse(inv)) return;
  glm::vec2 local = inv.Apply(screenPoint);
  UiRect parent = ParentRect();
  glm::vec2 ref = parent.min + parent.size * glm::mix(anchorMin_, anchorMax_, pivot_);
  SetAnchoredPosition(local - ref);
}

bool RectTransform::ScreenToLocal(glm::vec2 screenPoint, glm::vec2& local) {
  Affine2 inv;
  // On failure local is left unwritten.
  if (!LocalToScreen().Inverse(inv)) return false;
  local = inv.Apply(screenPoint);
  return true;
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) {
  glm::vec2 local;
  // Tested in the widget's own space, so turned widgets are matched by their real shape and not by
  // ScreenRect.
  return ScreenToLocal(screenPoint, local) && rect().Contains(local);
}

glm::vec2 RectTransform::ScreenScale() {
  Affine2 m = LocalToScreen();
  return {glm::length(m.m[0]), glm::length(m.m[1])};
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rt, glm::vec2 screenPoint) {
  return rt && rt->ContainsScreenPoint(screenPoint);
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rt, glm::vec2 screenPoint,
                                                              glm::vec2& local) {
  return rt && rt->ScreenToLocal(screenPoint, local);
}

}  // namespace ib
