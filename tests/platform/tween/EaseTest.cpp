// The easing set and designer curves.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/JsonFields.h"
#include "platform/tween/Ease.h"
#include "platform/tween/EaseCurve.h"

namespace ib {
namespace {

// The two sweeps below run over this hand-written list, so an ease added to the enum but not here
// goes unchecked by them.
constexpr Ease kAllEases[] = {
    Ease::Linear,     Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart, Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,  Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,  Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce};

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndHasNoJumps) {
  for (Ease e : kAllEases) {
    SCOPED_TRACE(EnumName(e));
    EXPECT_NEAR(EaseValue(e, 0.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(EaseValue(e, 1.0f), 1.0f, 1e-5f);
    // InOut halves must meet in the middle, bounces must touch down rather than teleport.
    float last = EaseValue(e, 0.0f);
    for (int i = 1; i <= 1000; ++i) {
      float v = EaseValue(e, static_cast<float>(i) / 1000.0f);
      // The limit just clears the steepest honest step: InCirc rises by sqrt(1 - 0.999 * 0.999),
      // about 0.0447, in its last thousandth, and OutCirc does the same in its first.
      ASSERT_LT(std::abs(v - last), 0.05f) << "at " << i / 1000.0f;
      last = v;
    }
  }
}

TEST(EaseTest, EasesWithoutOvershootStayBetweenStartAndEnd) {
  for (Ease e : kAllEases) {
    if (e == Ease::InBack || e == Ease::OutBack || e == Ease::InOutBack || e == Ease::InElastic ||
        e == Ease::OutElastic || e == Ease::InOutElastic) {
      continue;
    }
    SCOPED_TRACE(EnumName(e));
    for (int i = 0; i <= 200; ++i) {
      float v = EaseValue(e, static_cast<float>(i) / 200.0f);
      ASSERT_GE(v, -1e-5f);
      ASSERT_LE(v, 1.0f + 1e-5f);
    }
  }
}

struct EaseCase {
  Ease ease;
  float t;
  float expected;
  // Rows that give only three values fall back to this; just one row, OutBack with 0, sets its
  // own.
  float overshoot = kDefaultOvershoot;
};

TEST(EaseTest, KnownValues) {
  // The rows follow from the formulas at easy points. InOutQuad at 0.25 is half of InQuad at 0.5,
  // so 0.25 / 2 = 0.125. InBack at 0.5 is t * t * ((s + 1) * t - s), which for s = 1.70158 gives
  // 0.25 * (1.35079 - 1.70158) = -0.0876975. InBounce mirrors OutBounce, 1 - 0.765625 = 0.234375,
  // and InOutBounce at 0.25 is half of that, 0.1171875.
  const EaseCase cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, 0.5f - 0.5f * std::sqrt(0.5f)},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuart, 0.5f, 0.9375f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::InOutQuint, 0.75f, 1.0f - 0.5f * 0.03125f},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InCirc, 0.5f, 1.0f - std::sqrt(0.75f)},
      {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBack, 0.5f, 0.875f, 0.0f},  // no overshoot: a plain cubic
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::InElastic, 0.85f, -std::pow(2.0f, -1.5f)},
      {Ease::OutElastic, 0.15f, 1.0f + std::pow(2.0f, -1.5f)},
      {Ease::InOutElastic, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(EaseValue(c.ease, c.t, c.overshoot), c.expected, 1e-5f);
  }
}

TEST(EaseTest, ElasticAmplitudeAndPeriodShapeTheRinging) {
  // A longer period rings fewer times: the first dip below the end comes later.
  auto firstDip = [](float period) {
    for (int i = 1; i < 1000; ++i) {
      float t = static_cast<float>(i) / 1000.0f;
      // Finds the first sample above the end whose next sample is not, the moment the curve falls
      // back through 1. The standard elastic curve with amplitude 1 does so at three quarters of
      // its period, near 0.225 for a period of 0.3 and near 0.45 for 0.6.
      if (EaseValue(Ease::OutElastic, t, kDefaultOvershoot, 1.0f, period) > 1.0f &&
          EaseValue(Ease::OutElastic, t + 0.001f, kDefaultOvershoot, 1.0f, period) <= 1.0f) {
        return t;
      }
    }
    return 1.0f;
  };
  EXPECT_LT(firstDip(0.3f), firstDip(0.6f));
  // A larger amplitude swings further past the end.
  float peak1 = 0.0f, peak2 = 0.0f;
  for (int i = 0; i <= 1000; ++i) {
    float t = static_cast<float>(i) / 1000.0f;
    peak1 = std::max(peak1, EaseValue(Ease::OutElastic, t, kDefaultOvershoot, 1.0f, 0.3f));
    peak2 = std::max(peak2, EaseValue(Ease::OutElastic, t, kDefaultOvershoot, 2.0f, 0.3f));
  }
  EXPECT_GT(peak2, peak1 + 0.2f);
}

TEST(EaseTest, EaseNamesReadBackFromTemplates) {
  int v = -1;
  // ParseEnum hands back an int, so the result is cast to Ease before it is compared.
  ASSERT_TRUE(ParseEnum(EnumNames(Ease{}), "InOutQuad", v));
  EXPECT_EQ(static_cast<Ease>(v), Ease::InOutQuad);
  ASSERT_TRUE(ParseEnum(EnumNames(Ease{}), "InOutBounce", v));
  EXPECT_EQ(static_cast<Ease>(v), Ease::InOutBounce);
  EXPECT_STREQ(EnumName(Ease::OutBack), "OutBack");
}

TEST(EaseCurveTest, LinearCurveJoinsPointsWithStraightLines) {
  EaseCurve c({{0, 0}, {0.5f, 1}, {1, 0}}, CurveMode::Linear);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 0.5f);
}

TEST(EaseCurveTest, SmoothCurvePassesThroughPointsWithoutBulging) {
  // Rises to 1 at half time and stays there: a curve through the points must not swell past 1
  // on the flat part, nor dip below 0 before the rise.
  EaseCurve c{{0, 0}, {0.5f, 1}, {1, 1}};
  EXPECT_FLOAT_EQ(c.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(1.0f), 1.0f);
  float last = 0.0f;
  for (int i = 0; i <= 100; ++i) {
    float v = c.Evaluate(static_cast<float>(i) / 100.0f);
    // No value may fall below the one before, and last starts at 0, so this also rules out a dip
    // below 0 at the start.
    EXPECT_GE(v, last - 1e-6f);
    EXPECT_LE(v, 1.0f + 1e-6f);
    last = v;
  }
  // Smooth: no corner at the middle point.
  const float h = 1e-3f;
  // Slopes measured from both sides of the key. The right side is flat, so the left must flatten
  // out too; the tolerance leaves room for the bend that remains over a step of finite length.
  float left = (c.Evaluate(0.5f) - c.Evaluate(0.5f - h)) / h;
  float right = (c.Evaluate(0.5f + h) - c.Evaluate(0.5f)) / h;
  EXPECT_NEAR(left, right, 0.05f);
}

TEST(EaseCurveTest, PeakPointIsTheHighestValue) {
  EaseCurve c{{0, 0}, {0.6f, 1.2f}, {1, 1}};
  float peak = 0.0f;
  // Sample 600 falls on the key at 0.6, so the check is mainly about the curve swelling above 1.2
  // on either side of it.
  for (int i = 0; i <= 1000; ++i) peak = std::max(peak, c.Evaluate(static_cast<float>(i) / 1000.0f));
  EXPECT_NEAR(peak, 1.2f, 1e-4f);
}

TEST(EaseCurveTest, GivenTangentsShapeTheCurve) {
  EaseCurve flat{{0, 0}, {1, 1}};
  flat.tangents = {{0, 0}, {0, 0}};  // ease in and out
  // With flat ends the curve is 3t^2 - 2t^3, so at 0.25 it gives 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(flat.Evaluate(0.25f), 0.15625f, 1e-6f);
  EXPECT_NEAR(flat.Evaluate(0.5f), 0.5f, 1e-6f);
  EaseCurve steep{{0, 0}, {1, 1}};
  // The second number of a pair is the slope on leaving the point. A slope of 3 adds 3 * 0.140625
  // at 0.25, which lifts 0.15625 to about 0.578.
  steep.tangents = {{0, 3}, {0, 0}};
  EXPECT_GT(steep.Evaluate(0.25f), 0.5f);
}

TEST(EaseCurveTest, OutsideTheKeysAndDegenerateCurves) {
  EaseCurve c{{0.2f, 0.1f}, {0.8f, 0.9f}};
  EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.1f);
  EXPECT_FLOAT_EQ(c.Evaluate(5.0f), 0.9f);
  // Without keys the input comes back unchanged, and a single key gives its own value even away
  // from its time.
  EXPECT_FLOAT_EQ(EaseCurve{}.Evaluate(0.3f), 0.3f);
  EXPECT_FLOAT_EQ(EaseCurve({{0.5f, 0.7f}}).Evaluate(0.1f), 0.7f);
  // Two keys at the same time: a step, not a division by zero.
  EaseCurve step({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}}, CurveMode::Linear);
  EXPECT_FLOAT_EQ(step.Evaluate(0.25f), 0.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(0.75f), 1.0f);
  // On the step itself either side would do, so only a finite result is asked for here.
  EXPECT_TRUE(std::isfinite(EaseCurve({{0, 0}, {0.5f, 0}, {0.5f, 1}, {1, 1}}).Evaluate(0.5f)));
}

TEST(EaseCurveTest, ProgressSpansTheCurvesOwnTime) {
  EaseCurve c({{0, 0}, {2, 1}}, CurveMode::Linear);
  // Half progress is time 1 on a curve that lasts 2, so 0.5. Full progress is time 2, where a
  // plain Evaluate(1.0f) would still give 0.5.
  EXPECT_FLOAT_EQ(c.EvaluateProgress(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(c.EvaluateProgress(1.0f), 1.0f);
}

TEST(EaseCurveTest, ReadsFromTemplateJson) {
  auto j = nlohmann::json::parse(R"({"curve": {"points": [[0, 0], [0.5, 0.8], [1, 1]], "mode": "Linear"}})");
  struct Holder {
    EaseCurve curve;
    void Fields(FieldVisitor& v) { v.Field("curve", curve); }
  } h;
  // The reader fills the holder by way of its Fields method. The JSON gives no tangents, and that
  // is not an error.
  JsonFieldReader reader(j, "test");
  h.Fields(reader);
  EXPECT_TRUE(reader.errors.empty());
  ASSERT_EQ(h.curve.points.size(), 3u);
  EXPECT_EQ(h.curve.mode, CurveMode::Linear);
  EXPECT_FLOAT_EQ(h.curve.Evaluate(0.25f), 0.4f);
}

}  // namespace
}  // namespace ib
