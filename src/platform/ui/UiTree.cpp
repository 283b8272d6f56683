/*
 * Walks the active widgets of the root canvases, either to draw them or to collect those under a
 * point. Both jobs share one depth-first walk, which carries rectangle, screen map, alpha, touch
 * blocking and clip from parent to child and hands each node to a visitor. Parents come before
 * children in both, so hits are found in drawing order.
 */
#include "platform/ui/UiTree.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEffects.h"

namespace ib {
namespace {

// What a node inherits from above. It is passed by value, so what one child changes does not reach
// its siblings.
struct WalkState {
  UiRect rect;
  Affine2 toScreen;
  float alpha = 1.0f;
  bool blocks = true;
  glm::vec4 clip = NoClip();
};

// The upright box around the four mapped corners; for a tilted rectangle it is larger than the
// rectangle itself.
glm::vec4 ScreenBounds(const Affine2& m, const UiRect& r) {
  glm::vec2 c0 = m.Apply(r.min), c1 = m.Apply({r.max().x, r.min.y});
  glm::vec2 c2 = m.Apply(r.max()), c3 = m.Apply({r.min.x, r.max().y});
  glm::vec2 lo = glm::min(glm::min(c0, c1), glm::min(c2, c3));
  glm::vec2 hi = glm::max(glm::max(c0, c1), glm::max(c2, c3));
  return {lo.x, lo.y, hi.x, hi.y};
}

// Visits node n (already laid out into s) and then its children. visit(node, parts, state)
// returns false to skip what lies below.
template <class Visit>
void WalkBelow(Node* n, RectTransform* rt, WalkState s, Visit& visit) {
  const UiParts& parts = rt->Parts();
  for (CanvasGroup* g : parts.groups) {
    if (!g->enabled() || g->IsDestroyed()) continue;
    // Under an inherited alpha of 0.5, a group alpha of 0.8 gives 0.8 here and 0.4 in the other
    // branch.
    if (g->ignoreParentGroups) {
      s.alpha = g->alpha;
      s.blocks = g->blocksRaycasts;
    } else {
      s.alpha *= g->alpha;
      s.blocks = s.blocks && g->blocksRaycasts;
    }
  }
  // Visited before its own mask is applied, so a node's own graphics are clipped only by masks
  // above it.
  if (!visit(n, parts, s)) return;
  if (parts.mask && parts.mask->enabled() && !parts.mask->IsDestroyed()) {
    s.clip = IntersectClip(s.clip, ScreenBounds(s.toScreen, s.rect));
    // Clips only shrink on the way down, so once this one fails nothing below can be seen or hit.
    if (!visit.Inside(s.clip)) return;
  }
  for (std::size_t i = 0; i < n->ChildCount(); ++i) {
    Node* child = n->Child(i);
    if (!child->activeSelf() || child->IsDestroyed()) continue;
    RectTransform* crt = child->GetComponent<RectTransform>();
    if (!crt) continue;
    RectTransform::Layout layout = crt->LayoutIn(s.rect);
    WalkState cs = s;
    cs.rect = layout.rect;
    // The right-hand map applies first: from the child's space to the parent's, then to the
    // screen.
    cs.toScreen = s.toScreen * crt->LocalMatrix(layout.pivotPosition);
    WalkBelow(child, crt, cs, visit);
  }
}

template <class Visit>
void WalkCanvases(Visit& visit) {
  for (Canvas* c : Canvas::RootCanvasesInOrder()) {
    // Repeated here so that drawing and raycasts do not rely on an earlier ApplyCanvasLayouts.
    c->ApplyLayout();
    WalkState s;
    s.rect = {glm::vec2(0.0f), c->Size()};
    // With a factor of 0.5, canvas point (100, 40) lands on pixel (50, 20).
    s.toScreen = Affine2::Scale(glm::vec2(c->ScaleFactor()));
    visit.canvas = c;
    if (RectTransform* rt = c->rectTransform()) WalkBelow(c->node(), rt, s, visit);
  }
}

struct DrawVisit {
  UiDrawList& list;
  Canvas* canvas = nullptr;
  bool Inside(const glm::vec4& clip) const { return !ClipEmpty(clip); }
  bool operator()(Node*, const UiParts& parts, const WalkState& s) {
    // Ends the whole branch, including groups below that ignore their parents.
    if (s.alpha <= 0.0f) return false;
    if (ClipEmpty(s.clip)) return false;
    if (parts.graphics.empty()) return true;
    UiDrawContext ctx;
    ctx.rect = s.rect;
    ctx.toScreen = s.toScreen;
    ctx.alpha = s.alpha;
    ctx.clip = s.clip;
    if (parts.shadow && parts.shadow->enabled() && !parts.shadow->IsDestroyed()) ctx.shadow = parts.shadow;
    if (parts.outline && parts.outline->enabled() && !parts.outline->IsDestroyed())
      ctx.outline = parts.outline;
    for (Graphic* g : parts.graphics) {
      if (g->enabled() && !g->IsDestroyed()) g->Draw(list, ctx);
    }
    return true;
  }
};

struct RaycastVisit {
  glm::vec2 point;
  std::vector<UiRaycastHit> hits;  // drawing order: the last is on top
  Canvas* canvas = nullptr;
  bool Inside(const glm::vec4& clip) const { return ClipContains(clip, point); }
  bool operator()(Node* n, const UiParts& parts, const WalkState& s) {
    // Still goes on to the children, because a group below with ignoreParentGroups can turn
    // blocking on again.
    if (!s.blocks || !ClipContains(s.clip, point)) return true;
    Graphic* target = nullptr;
    for (Graphic* g : parts.graphics) {
      if (g->enabled() && !g->IsDestroyed() && g->raycastTarget) {
        target = g;
        // One graphic is enough, so a node yields at most one hit.
        break;
      }
    }
    if (!target) return true;
    Affine2 inv;
    if (!s.toScreen.Inverse(inv)) return true;
    // Testing in the widget's own space gives a rotated widget its true shape and not its screen
    // box.
    if (s.rect.Contains(inv.Apply(point))) hits.push_back({n, target, canvas ? canvas->sortOrder : 0});
    return true;
  }
};

// Depth first in child order, so the first match wins when names repeat. A matching node without a
// RectTransform is passed over, but its children are still searched.
RectTransform* SearchByName(Node* n, const std::string& name) {
  if (!n->activeSelf() || n->IsDestroyed()) return nullptr;
  if (n->name() == name) {
    if (auto* rt = n->GetComponent<RectTransform>()) return rt;
  }
  for (std::size_t i = 0; i < n->ChildCount(); ++i) {
    if (RectTransform* rt = SearchByName(n->Child(i), name)) return rt;
  }
  return nullptr;
}

}  // namespace

void UiTree::Draw(UiDrawList& list) {
  DrawVisit v{list};
  WalkCanvases(v);
}

std::vector<UiRaycastHit> UiTree::RaycastAll(glm::vec2 point) {
  RaycastVisit v{point, {}};
  WalkCanvases(v);
  // Reversed, so the topmost hit comes first.
  return {v.hits.rbegin(), v.hits.rend()};
}

Node* UiTree::RaycastTopmost(glm::vec2 point) {
  RaycastVisit v{point, {}};
  WalkCanvases(v);
  return v.hits.empty() ? nullptr : v.hits.back().node;
}

RectTransform* UiTree::FindWidget(const std::string& nameOrPath) {
  // A slash marks a path. The engine finds the node, so the activity checks are made on the result
  // and not on the way down.
  if (nameOrPath.find('/') != std::string::npos) {
    Engine* e = Engine::Running();
    Node* n = e ? e->FindNode(nameOrPath) : nullptr;
    if (!n || !n->activeInHierarchy()) return nullptr;
    auto* rt = n->GetComponent<RectTransform>();
    Canvas* c = rt ? rt->RootCanvas() : nullptr;
    return c && c->isActiveAndEnabled() ? rt : nullptr;
  }
  for (Canvas* c : Canvas::RootCanvasesInOrder()) {
    if (RectTransform* rt = SearchByName(c->node(), nameOrPath)) return rt;
  }
  return nullptr;
}

void UiTree::ApplyCanvasLayouts() {
  for (Canvas* c : Canvas::RootCanvasesInOrder()) c->ApplyLayout();
}

}  // namespace ib
