/*
 * Scrolls a content widget by changing its anchored position. The drag and wheel handlers move it
 * at once; LateUpdate adds glide, spring or clamping, learns the velocity while a drag lasts, and
 * reports the frame's movement. Bounds measures the content where it stands, in the viewport's
 * space, and CalculateOffset returns the correction for a proposed move, which must be given as a
 * difference from the current anchored position. OnDrag does nothing until OnBeginDrag has stored
 * its starting points.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEffects.h"

namespace ib {

IB_REGISTER_COMPONENT(ScrollRect);

IB_AT_STARTUP(RegisterScrollRectOperations) {
  RegisterMethod<ScrollRect, float>("SetVerticalNormalizedPosition",
                                    &ScrollRect::SetVerticalNormalizedPosition);
  RegisterMethod<ScrollRect, float>("SetHorizontalNormalizedPosition",
                                    &ScrollRect::SetHorizontalNormalizedPosition);
  RegisterMethod<ScrollRect>("StopMovement", &ScrollRect::StopMovement);
}

namespace {

// Follows a spring toward the target without overshooting it (critically damped).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  if (dt <= 0.0f) return current;
  // An elasticity of 0 would divide by zero below; this floor makes the spring almost instant
  // instead.
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * dt;
  // Approximates exp(-x). With 50 units to go from rest, 0.1 s smoothing and a 0.016 s frame, x is
  // 0.32, decay about 0.726, and about 47.9 units remain.
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // The two tests agree when the step went past the target from either side; stopping there
  // prevents a swing back.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0.0f;
  }
  return out;
}

// How far an over-stretched content follows the finger: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0.0f) return 0.0f;
  // Grows ever more slowly and stays below viewSize: in a 400 unit view, a pull of 100 shows as
  // about 48, one of 400 as about 142.
  float k = 1.0f - 1.0f / ((std::abs(overStretching) * 0.55f / viewSize) + 1.0f);
  return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("content", content);
  v.Field("viewport", viewport);
  v.Field("horizontal", horizontal);
  v.Field("vertical", vertical);
  v.Field("movementType", movementType);
  v.Field("elasticity", elasticity);
  v.Field("inertia", inertia);
  v.Field("decelerationRate", decelerationRate);
  v.Field("scrollSensitivity", scrollSensitivity);
  v.Field("onValueChanged", onValueChanged);
}

void ScrollRect::Start() {
  // The viewport may be set from code after the component was added: check it here.
  RectTransform* view = View();
  if (view && !view->node()->GetComponent<RectMask2D>()) view->node()->AddComponent<RectMask2D>();
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = glm::vec2(0.0f);
}

RectTransform* ScrollRect::View() {
  if (RectTransform* v = viewport.get()) return v;
  return node() ? node()->GetComponent<RectTransform>() : nullptr;
}

void ScrollRect::Bounds(UiRect& view, UiRect& bounds) {
  RectTransform* vp = View();
  RectTransform* c = content.get();
  view = vp ? vp->rect() : UiRect{};
  bounds = view;
  if (!vp || !c) return;
  auto corners = c->GetWorldCorners();
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (glm::vec2 p : corners) {
    glm::vec2 local;
    if (!vp->ScreenToLocal(p, local)) return;
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
  }
  bounds = UiRect::FromMinMax(lo, hi);
  glm::vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    // Content of 300 in a view of 400 leaves 100: a pivot of 0 keeps min, 0.5 moves it back by 50.
    // The padding also means CalculateOffset never finds both ends short at once.
    float excess = view.size[a] - bounds.size[a];
    if (excess > 0.0f) {
      // Short content fills the view around its pivot: pinned to the top with a top pivot.
      bounds.min[a] -= excess * pivot[a];
      bounds.size[a] = view.size[a];
    }
  }
}

glm::vec2 ScrollRect::CalculateOffset(glm::vec2 delta, bool clampAlways) {
  glm::vec2 offset(0.0f);
  if (movementType == MovementType::Unrestricted && !clampAlways) return offset;
  UiRect view, bounds;
  Bounds(view, bounds);
  glm::vec2 lo = bounds.min + delta, hi = bounds.max() + delta;
  for (int a = 0; a < 2; ++a) {
    if (!AxisOn(a)) continue;
    // With a view from 0 to 400 and content from 0 to 1000, a delta of 50 leaves a gap at the
    // start and gives -50; a delta of -700 puts the end at 300 and gives 100.
    if (lo[a] > view.min[a]) {
      offset[a] = view.min[a] - lo[a];
    } else if (hi[a] < view.max()[a]) {
      offset[a] = view.max()[a] - hi[a];
    }
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(glm::vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  glm::vec2 cur = c->anchoredPosition();
  if (!horizontal) p.x = cur.x;
  if (!vertical) p.y = cur.y;
  if (p != cur) c->SetAnchoredPosition(p);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  glm::vec2 pos = c->anchoredPosition();
  if (!hasPrev_) {
    prevPosition_ = pos;
    hasPrev_ = true;
  }
  glm::vec2 offset = CalculateOffset(glm::vec2(0.0f));
  if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
    glm::vec2 next = pos;
    for (int a = 0; a < 2; ++a) {
      if (!AxisOn(a)) {
        velocity_[a] = 0.0f;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[a] != 0.0f) {
        float speed = velocity_[a];
        // After a wheel step the spring is three times slower, for this frame only, as scrolling_
        // is cleared below.
        float smooth = scrolling_ ? elasticity * 3.0f : elasticity;
        next[a] = SmoothDamp(pos[a], pos[a] + offset[a], speed, smooth, dt);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        velocity_[a] = speed;
      } else if (inertia) {
        // The power of dt makes the slowdown independent of frame rate: at 0.135, a speed of 1000
        // falls to 135 in one second.
        velocity_[a] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
        next[a] += velocity_[a] * dt;
      } else {
        velocity_[a] = 0.0f;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The content has not moved yet, so the planned step is the delta. A corrected axis also
      // loses its speed, or it would keep pushing against the end.
      glm::vec2 fix = CalculateOffset(next - pos);
      next += fix;
      for (int a = 0; a < 2; ++a) {
        if (fix[a] != 0.0f) velocity_[a] = 0.0f;
      }
    }
    SetContentAnchoredPosition(next);
  }
  glm::vec2 now = c->anchoredPosition();
  if (dragging_ && inertia && dt > 0.0f) {
    glm::vec2 fresh = (now - prevPosition_) / dt;
    // Blending keeps one jerky frame from deciding the flick: a 0.02 s frame gives the new speed a
    // weight of 0.2, and from 0.1 s up it replaces the old one.
    velocity_ = glm::mix(velocity_, fresh, std::min(1.0f, dt * 10.0f));
  }
  // Comparing with the last LateUpdate gathers drags, wheel steps and moves by code into one
  // event. If a listener moves the content, the next frame reports that too.
  if (now != prevPosition_) onValueChanged.Invoke(normalizedPosition());
  prevPosition_ = now;
  scrolling_ = false;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = glm::vec2(0.0f); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* vp = View();
  RectTransform* c = content.get();
  if (!vp || !c || !isActiveAndEnabled()) return;
  if (!vp->ScreenToLocal(e.position, pointerStartLocal_)) return;
  contentStart_ = c->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  RectTransform* vp = View();
  RectTransform* c = content.get();
  if (!dragging_ || !vp || !c) return;
  glm::vec2 local;
  if (!vp->ScreenToLocal(e.position, local)) return;
  // Counting from the drag's start, not the last event, keeps the rubber effect from piling up.
  // The viewport's space is used because the content itself moves.
  glm::vec2 position = contentStart_ + (local - pointerStartLocal_);
  glm::vec2 offset = CalculateOffset(position - c->anchoredPosition());
  // Brings the content back to its end; Elastic then returns part of the excess. Pulled 100 past
  // the start of a 400 unit view, it rests about 48 past it.
  position += offset;
  if (movementType == MovementType::Elastic) {
    UiRect view, bounds;
    Bounds(view, bounds);
    for (int a = 0; a < 2; ++a) {
      if (offset[a] != 0.0f) position[a] -= RubberDelta(offset[a], view.size[a]);
    }
  }
  SetContentAnchoredPosition(position);
}

// Keeps velocity_, so the next LateUpdate can glide on or spring back.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c || !isActiveAndEnabled()) return;
  glm::vec2 d = e.scrollDelta;
  // A wheel turned away from the player shows what lies above: the content moves down.
  if (vertical && !horizontal) d = {0.0f, d.y};
  // Lets an ordinary wheel drive a sideways list; the sideways step counts only when the vertical
  // one is 0.
  if (horizontal && !vertical) d = {d.y != 0.0f ? d.y : d.x, 0.0f};
  glm::vec2 pos = c->anchoredPosition();
  glm::vec2 next = pos + d * scrollSensitivity;
  if (movementType == MovementType::Clamped) next += CalculateOffset(next - pos);
  SetContentAnchoredPosition(next);
  scrolling_ = true;
}

float ScrollRect::NormalizedOn(int axis) {
  UiRect view, bounds;
  Bounds(view, bounds);
  float hidden = bounds.size[axis] - view.size[axis];
  if (hidden <= 0.0f) return 0.0f;
  // Content of 1000 in a view of 400 hides 600; starting 150 before the view it reads 0.25. An
  // elastic pull past an end reads below 0 or above 1.
  return (view.min[axis] - bounds.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedOn(int axis, float v) {
  RectTransform* c = content.get();
  if (!c) return;
  UiRect view, bounds;
  Bounds(view, bounds);
  float hidden = bounds.size[axis] - view.size[axis];
  float wantMin = view.min[axis] - v * std::max(0.0f, hidden);
  glm::vec2 pos = c->anchoredPosition();
  // Code may place the content on an axis the player cannot scroll.
  pos[axis] += wantMin - bounds.min[axis];
  c->SetAnchoredPosition(pos);
  velocity_[axis] = 0.0f;
}

glm::vec2 ScrollRect::normalizedPosition() { return {NormalizedOn(0), NormalizedOn(1)}; }
void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
  SetNormalizedOn(0, p.x);
  SetNormalizedOn(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedOn(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedOn(1, v); }

glm::vec2 ScrollRect::ContentPositionFor(RectTransform* child) {
  RectTransform* vp = View();
  RectTransform* c = content.get();
  if (!vp || !c || !child) return c ? c->anchoredPosition() : glm::vec2(0.0f);
  glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (glm::vec2 p : child->GetWorldCorners()) {
    glm::vec2 local;
    if (!vp->ScreenToLocal(p, local)) return c->anchoredPosition();
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
  }
  glm::vec2 pos = c->anchoredPosition();
  // A view centred on 200 and a child centred on 950 give -750. If the content ends at 1000, the
  // correction below adds 150, so its end stops at the view's, 400.
  glm::vec2 delta = vp->rect().center() - 0.5f * (lo + hi);
  for (int a = 0; a < 2; ++a) {
    if (!AxisOn(a)) delta[a] = 0.0f;
  }
  // As far as the content reaches: never past its ends.
  delta += CalculateOffset(delta, true);
  return pos + delta;
}

void ScrollRect::ScrollToChild(RectTransform* child) {
  if (!child || !content) return;
  SetContentAnchoredPosition(ContentPositionFor(child));
  // A leftover glide would carry the child away again in the next LateUpdate.
  velocity_ = glm::vec2(0.0f);
}

}  // namespace ib
