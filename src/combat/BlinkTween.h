#pragma once
// The colour flash of a hit: one colour property of one renderer tweened to a colour and back
// (yoyo), so it ends on the renderer's own colour. The tween belongs to the renderer (a part
// that goes takes its flash along) and is keyed by the renderer's material for DOKill.

#include <string>

#include <glm/glm.hpp>

#include "platform/tween/Tween.h"

namespace ib {

class Renderer;

// Flashes `property` of the renderer's own material to `color` over `halfTime`, `loops`
// halves in all (2 per blink).
Tween BlinkTween(Renderer* renderer, const std::string& property, const glm::vec4& color, float halfTime,
                 int loops);
// Ends every flash of the renderer, back on its own colour.
void StopBlinkTweens(Renderer* renderer);

}  // namespace ib
