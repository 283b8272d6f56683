#pragma once
// The easing set: how a tween's progress (0 at its start, 1 at its end) bends over its time.
// Back overshoots its end, Elastic rings around it and Bounce lands on it like a ball.
//
//   float k = EaseValue(Ease::OutBack, 0.5f);   // a little past halfway, not yet overshooting

#include "platform/core/FieldVisitor.h"

namespace ib {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

IB_ENUM_NAMES(
    Ease, {static_cast<int>(Ease::Linear), "Linear"}, {static_cast<int>(Ease::InSine), "InSine"},
    {static_cast<int>(Ease::OutSine), "OutSine"}, {static_cast<int>(Ease::InOutSine), "InOutSine"},
    {static_cast<int>(Ease::InQuad), "InQuad"}, {static_cast<int>(Ease::OutQuad), "OutQuad"},
    {static_cast<int>(Ease::InOutQuad), "InOutQuad"}, {static_cast<int>(Ease::InCubic), "InCubic"},
    {static_cast<int>(Ease::OutCubic), "OutCubic"}, {static_cast<int>(Ease::InOutCubic), "InOutCubic"},
    {static_cast<int>(Ease::InQuart), "InQuart"}, {static_cast<int>(Ease::OutQuart), "OutQuart"},
    {static_cast<int>(Ease::InOutQuart), "InOutQuart"}, {static_cast<int>(Ease::InQuint), "InQuint"},
    {static_cast<int>(Ease::OutQuint), "OutQuint"}, {static_cast<int>(Ease::InOutQuint), "InOutQuint"},
    {static_cast<int>(Ease::InExpo), "InExpo"}, {static_cast<int>(Ease::OutExpo), "OutExpo"},
    {static_cast<int>(Ease::InOutExpo), "InOutExpo"}, {static_cast<int>(Ease::InCirc), "InCirc"},
    {static_cast<int>(Ease::OutCirc), "OutCirc"}, {static_cast<int>(Ease::InOutCirc), "InOutCirc"},
    {static_cast<int>(Ease::InBack), "InBack"}, {static_cast<int>(Ease::OutBack), "OutBack"},
    {static_cast<int>(Ease::InOutBack), "InOutBack"}, {static_cast<int>(Ease::InElastic), "InElastic"},
    {static_cast<int>(Ease::OutElastic), "OutElastic"},
    {static_cast<int>(Ease::InOutElastic), "InOutElastic"}, {static_cast<int>(Ease::InBounce), "InBounce"},
    {static_cast<int>(Ease::OutBounce), "OutBounce"}, {static_cast<int>(Ease::InOutBounce), "InOutBounce"})

// How far Back easings swing past their ends.
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased progress for a linear progress t in [0, 1]. overshoot bends the Back easings;
// amplitude (at least 1) and period (0: the usual 0.3, 0.45 for InOut) shape the Elastic ones.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float amplitude = 1.0f,
                float period = 0.0f);

}  // namespace ib
