/*
 * Maps a tween's progress t to an eased fraction with pure functions that keep no state. EaseValue
 * picks the formula, leaving the bounce arcs and the elastic wave to the helpers above it. The
 * overshoot matters only to the Back curves, amplitude and period only to the Elastic ones.
 * Progress is not clamped on entry: Expo and Elastic pin the ends they test for, while the
 * polynomial curves simply run on outside 0 to 1.
 */
#include "platform/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ib {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four arcs of one parabola. Since n is d squared, the first reaches 1 at t = 1/d. Each later arc
// is centred on its low point: the second spans 0.5/d either side of 1.5/d, so it rises 0.25 from
// 0.75 and meets its neighbours at 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// The ringing part of the Elastic easings; a below 1 would not reach the ends, so it is raised.
struct Elastic {
  float a;
  float p;
  float s;
  Elastic(float amplitude, float period) : a(amplitude), p(period) {
    if (a < 1.0f) a = 1.0f;
    // The phase shift makes Wave(0) equal -1 for any amplitude, so the curves land on their ends.
    // With a = 1 and p = 0.3, s is 0.075, a quarter period.
    s = p / (2.0f * kPi) * std::asin(1.0f / a);
  }
  // The decaying wave at time u after the end (u <= 0).
  float Wave(float u) const { return a * std::exp2(10.0f * u) * std::sin((u - s) * 2.0f * kPi / p); }
};

}  // namespace

float EaseValue(Ease ease, float t, float overshoot, float amplitude, float period) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
      // The first factor is 0.5 times 2 to the curve's power: 2 here, then 4, 8 and 16 for the
      // cubic, quart and quint forms. Both halves therefore meet at 0.5.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 0.5f * (2.0f - 2.0f * t) * (2.0f - 2.0f * t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1.0f - t;
      return 1.0f - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - 0.5f * u * u * u;
    }
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - 0.5f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      float u = 1.0f - t;
      return 1.0f - u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      float u = 2.0f - 2.0f * t;
      return 1.0f - 0.5f * u * u * u * u * u;
    }
    case Ease::InExpo:
      // The formula alone would start at 2 to the power -10, about 0.001, so the start is pinned
      // to 0.
      return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case Ease::OutExpo:
      return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case Ease::InOutExpo:
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
    case Ease::InCirc:
      // Clamping keeps the root real when t passes 1: t = 1.2 gives 1, not NaN.
      return 1.0f - std::sqrt(std::max(0.0f, 1.0f - t * t));
    case Ease::OutCirc:
      return std::sqrt(std::max(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f)));
    case Ease::InOutCirc:
      if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(std::max(0.0f, 1.0f - 4.0f * t * t)));
      return 0.5f * (std::sqrt(std::max(0.0f, 1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f))) + 1.0f);
    case Ease::InBack:
      // Dips below 0 before rising: overshoot 1.7 at t = 0.5 gives 0.25 * (1.35 - 1.7) = -0.0875.
      return t * t * ((overshoot + 1.0f) * t - overshoot);
    case Ease::OutBack: {
      float u = t - 1.0f;
      return u * u * ((overshoot + 1.0f) * u + overshoot) + 1.0f;
    }
    case Ease::InOutBack: {
      float s = overshoot * 1.525f;
      if (t < 0.5f) {
        float u = 2.0f * t;
        return 0.5f * u * u * ((s + 1.0f) * u - s);
      }
      float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
    }
    case Ease::InElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      // The wave divides by the period, so zero or less selects a default instead.
      Elastic e(amplitude, period > 0.0f ? period : 0.3f);
      return -e.Wave(t - 1.0f);
    }
    case Ease::OutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      Elastic e(amplitude, period > 0.0f ? period : 0.3f);
      // The mirror image of InElastic: the wave decays after the start.
      return 1.0f + e.a * std::exp2(-10.0f * t) * std::sin((t - e.s) * 2.0f * kPi / e.p);
    }
    case Ease::InOutElastic: {
      if (t <= 0.0f) return 0.0f;
      if (t >= 1.0f) return 1.0f;
      Elastic e(amplitude, period > 0.0f ? period : 0.45f);
      float u = 2.0f * t - 1.0f;
      if (u < 0.0f) return -0.5f * e.Wave(u);
      // At t = 0.5 u is 0 and the sine term is -1/a, giving 1 - 0.5 = 0.5, where the first half
      // ends.
      return 1.0f + 0.5f * e.a * std::exp2(-10.0f * u) * std::sin((u - e.s) * 2.0f * kPi / e.p);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // At t = 0.25 the first branch takes OutBounce(0.5) = 0.765625 and returns about 0.117.
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                      : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
  }
  // An ease value with no case above behaves as Linear.
  return t;
}

}  // namespace ib
