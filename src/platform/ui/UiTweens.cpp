/*
 * Builds tweens that move or tint widgets: each function hands To, Shake or Punch a getter, a
 * setter and the object the tween belongs to. A null widget gives back an empty Tween and starts
 * nothing. The lambdas capture a Ref and test it on every call; once the widget is gone the
 * getters return zero and the setters do nothing. Tweens of a RectTransform belong to its node,
 * the rest to the component passed in, and that owner is what a later kill has to name.
 */
#include "platform/ui/UiTweens.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace ib {

// Each tween holds a weak reference to what it moves, so a destroyed widget is never touched
// even before the tween notices its target is gone.

namespace {
// The cast turns the node into the Object* that the tween functions take as owner. The callers
// here have already returned on a null widget.
Object* NodeOf(RectTransform* rt) { return rt ? static_cast<Object*>(rt->node()) : nullptr; }
}  // namespace

Tween DOAnchorPos(RectTransform* rt, glm::vec2 to, float duration) {
  if (!rt) return {};
  Ref<RectTransform> r = rt;
  return To([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
            [r](glm::vec2 p) {
              if (r) r->SetAnchoredPosition(p);
            },
            to, duration, NodeOf(rt));
}

Tween DOAnchorPosX(RectTransform* rt, float to, float duration) {
  if (!rt) return {};
  Ref<RectTransform> r = rt;
  return To([r] { return r ? r->anchoredPosition().x : 0.0f; },
            [r](float x) {
              // y is read afresh on each step instead of being captured at the start, so an X and
              // a Y tween can run on one widget together: if the other tween has moved y to 40,
              // this write keeps 40.
              if (r) r->SetAnchoredPosition({x, r->anchoredPosition().y});
            },
            to, duration, NodeOf(rt));
}

Tween DOAnchorPosY(RectTransform* rt, float to, float duration) {
  if (!rt) return {};
  Ref<RectTransform> r = rt;
  return To([r] { return r ? r->anchoredPosition().y : 0.0f; },
            [r](float y) {
              // The mirror of the X tween: the current x is carried over on each step, so sideways
              // movement made meanwhile is kept.
              if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
            },
            to, duration, NodeOf(rt));
}

Tween DOSizeDelta(RectTransform* rt, glm::vec2 to, float duration) {
  if (!rt) return {};
  Ref<RectTransform> r = rt;
  return To([r] { return r ? r->sizeDelta() : glm::vec2(0.0f); },
            [r](glm::vec2 s) {
              if (r) r->SetSizeDelta(s);
            },
            to, duration, NodeOf(rt));
}

Tween DOShakeAnchorPos(RectTransform* rt, float duration, glm::vec2 strength, int vibrato, float randomness,
                       bool fadeOut) {
  if (!rt) return {};
  Ref<RectTransform> r = rt;
  // There is no end value: the getter gives the position the shake is built around, and the setter
  // writes the absolute result rather than an offset.
  return Shake([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
               [r](glm::vec2 p) {
                 if (r) r->SetAnchoredPosition(p);
               },
               duration, strength, vibrato, randomness, fadeOut, NodeOf(rt));
}

Tween DOPunchAnchorPos(RectTransform* rt, glm::vec2 punch, float duration, int vibrato, float elasticity) {
  if (!rt) return {};
  Ref<RectTransform> r = rt;
  return Punch([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
               [r](glm::vec2 p) {
                 if (r) r->SetAnchoredPosition(p);
               },
               punch, duration, vibrato, elasticity, NodeOf(rt));
}

Tween DOFade(CanvasGroup* group, float to, float duration) {
  if (!group) return {};
  Ref<CanvasGroup> g = group;
  return To([g] { return g ? g->alpha : 0.0f; },
            [g](float a) {
              if (g) g->alpha = a;
            },
            to, duration, group);
}

Tween DOFade(Graphic* graphic, float to, float duration) {
  if (!graphic) return {};
  Ref<Graphic> g = graphic;
  return To([g] { return g ? g->color.a : 0.0f; },
            [g](float a) {
              // Touches the alpha alone, so red, green and blue can be changed by other code
              // during the fade.
              if (g) g->color.a = a;
            },
            to, duration, graphic);
}

Tween DOColor(Graphic* graphic, glm::vec4 to, float duration) {
  if (!graphic) return {};
  Ref<Graphic> g = graphic;
  return To([g] { return g ? g->color : glm::vec4(0.0f); },
            [g](glm::vec4 c) {
              // Writes all four components, alpha included. Run beside a DOFade on the same
              // graphic, the two overwrite each other's alpha on every step.
              if (g) g->color = c;
            },
            to, duration, graphic);
}

Tween DOFillAmount(Image* image, float to, float duration) {
  if (!image) return {};
  Ref<Image> i = image;
  return To([i] { return i ? i->fillAmount : 0.0f; },
            [i](float f) {
              // An ease such as OutBack overshoots its goal; the clamp stores 1.08 as 1 and -0.05
              // as 0, so the fill stays a valid fraction.
              if (i) i->fillAmount = std::clamp(f, 0.0f, 1.0f);
            },
            to, duration, image);
}

Tween DONormalizedPos(ScrollRect* scroll, glm::vec2 to, float duration) {
  if (!scroll) return {};
  Ref<ScrollRect> s = scroll;
  return To([s] { return s ? s->normalizedPosition() : glm::vec2(0.0f); },
            [s](glm::vec2 p) {
              if (s) s->SetNormalizedPosition(p);
            },
            to, duration, scroll);
}

Tween DOVerticalNormalizedPos(ScrollRect* scroll, float to, float duration) {
  if (!scroll) return {};
  Ref<ScrollRect> s = scroll;
  return To([s] { return s ? s->verticalNormalizedPosition() : 0.0f; },
            [s](float v) {
              if (s) s->SetVerticalNormalizedPosition(v);
            },
            to, duration, scroll);
}

Tween DOHorizontalNormalizedPos(ScrollRect* scroll, float to, float duration) {
  if (!scroll) return {};
  Ref<ScrollRect> s = scroll;
  return To([s] { return s ? s->horizontalNormalizedPosition() : 0.0f; },
            [s](float v) {
              if (s) s->SetHorizontalNormalizedPosition(v);
            },
            to, duration, scroll);
}

Tween DOScrollToChild(ScrollRect* scroll, RectTransform* child, float duration) {
  if (!scroll || !child || !scroll->content) return {};
  Ref<ScrollRect> s = scroll;
  // Worked out once, when this is called. If the child moves or the content is laid out again
  // during the glide, the goal stays where it was.
  glm::vec2 target = scroll->ContentPositionFor(child);
  return To(
             [s] {
               // The content is looked up through the scroll view on each read, because it can be
               // replaced or destroyed separately from the view.
               RectTransform* c = s ? s->content.get() : nullptr;
               return c ? c->anchoredPosition() : glm::vec2(0.0f);
             },
             [s](glm::vec2 p) {
               if (s) s->SetContentAnchoredPosition(p);
             },
             target, duration, scroll)
      .OnStart([s] {
        // Hung on the start of the tween rather than done at creation, so momentum the view has
        // when the glide begins does not pull against it.
        if (s) s->StopMovement();
      });
}

}  // namespace ib
