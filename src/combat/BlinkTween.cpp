#include "combat/BlinkTween.h"

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/ValueTweens.h"

namespace ib {

Tween BlinkTween(Renderer* r, const std::string& property, const glm::vec4& color, float halfTime, int loops) {
  // The flash changes this renderer only, never the material it shares with others.
  Material* own = r->material();
  return To([r, property] { return r->material()->GetColor(property); },
            [r, property](glm::vec4 c) { r->material()->SetColor(property, c); }, color, halfTime, r)
      .SetId(own)
      .SetLoops(loops, LoopType::Yoyo);
}

void StopBlinkTweens(Renderer* r) { DOKill(static_cast<const void*>(r->material()), true); }

}  // namespace ib
