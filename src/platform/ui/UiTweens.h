#pragma once
// Tweens of widgets: anchored position and size (they belong to the widget's node, so
// DOKill(node) stops them with its moves and scales), the alpha of a canvas group, image or
// text, an image's fill, a graphic's colour, and a scroll view's position. They are plain tweens
// (Tween.h): ease, loop, delay, From() and callbacks as usual, and they end quietly when what
// they move is destroyed.
//
//   DOAnchorPosY(loseHeader, 100.0f, 0.3f).From();           // slides in from y 100
//   DOFade(damagePanel, 1.0f, 0.3f);
//   DOFillAmount(gauge, remaining / limit, 0.2f).SetEase(Ease::OutCubic);
//   DOShakeAnchorPos(comboText, 0.5f, {50, 50}, 10, 90.0f, true).OnComplete(...);

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace ib {

class RectTransform;
class CanvasGroup;
class Graphic;
class Image;
class ScrollRect;

Tween DOAnchorPos(RectTransform* rt, glm::vec2 to, float duration);
Tween DOAnchorPosX(RectTransform* rt, float to, float duration);
Tween DOAnchorPosY(RectTransform* rt, float to, float duration);
Tween DOSizeDelta(RectTransform* rt, glm::vec2 to, float duration);
// Shakes the anchored position around where it starts (strength in widget units).
Tween DOShakeAnchorPos(RectTransform* rt, float duration, glm::vec2 strength, int vibrato = 10,
                       float randomness = 90.0f, bool fadeOut = true);
// Pushes the anchored position by punch and lets it swing back.
Tween DOPunchAnchorPos(RectTransform* rt, glm::vec2 punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);

// The alpha of everything below a canvas group.
Tween DOFade(CanvasGroup* group, float to, float duration);
// The alpha of an image's or a text's colour.
Tween DOFade(Graphic* graphic, float to, float duration);
Tween DOColor(Graphic* graphic, glm::vec4 to, float duration);
Tween DOFillAmount(Image* image, float to, float duration);

// A scroll view's normalized position (0 start .. 1 end on each axis).
Tween DONormalizedPos(ScrollRect* scroll, glm::vec2 to, float duration);
Tween DOVerticalNormalizedPos(ScrollRect* scroll, float to, float duration);
Tween DOHorizontalNormalizedPos(ScrollRect* scroll, float to, float duration);
// Glides the content until the child sits in the middle of the view (as far as it reaches).
Tween DOScrollToChild(ScrollRect* scroll, RectTransform* child, float duration);

}  // namespace ib
