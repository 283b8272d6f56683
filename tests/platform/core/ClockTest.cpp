// The clock through frames: scaled and real time, the fixed-step accumulator, pauses and stalls.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Clock.h"

namespace ib {
namespace {

// Runs frames the way the engine does and counts the fixed steps.
int RunFrames(Clock& clock, int frames, float realDeltaTime) {
  // Counted here as well as in the clock, so that fixedStepCount can be checked against it.
  int steps = 0;
  for (int f = 0; f < frames; ++f) {
    clock.BeginFrame(realDeltaTime);
    // One frame may take no step or several. Each step granted is closed with EndFixedStep before
    // the next is asked for.
    while (clock.BeginFixedStep()) {
      ++steps;
      clock.EndFixedStep();
    }
  }
  return steps;
}

TEST(ClockTest, FramesAdvanceGameAndRealTime) {
  struct Case {
    const char* what;
    float timeScale;
    float realDeltaTime;
    int frames;
    double gameTime;
    double realTime;
    // Game time divided by the 0.02 s step, rounded down. The stall counts as 1/3 s, which holds
    // 16 whole steps.
    int fixedSteps;
  };
  const Case cases[] = {
      {"a second at 60 frames", 1.0f, 1.0f / 60.0f, 60, 1.0, 1.0, 50},
      {"slowed down", 0.5f, 1.0f / 60.0f, 60, 0.5, 1.0, 25},
      {"paused: real time runs on", 0.0f, 1.0f / 60.0f, 60, 0.0, 1.0, 0},
      {"several steps a frame", 1.0f, 0.05f, 20, 1.0, 1.0, 50},
      {"a stall counts as the maximum", 1.0f, 2.0f, 1, 1.0 / 3.0, 2.0, 16},
  };
  for (const Case& c : cases) {
    Clock clock;
    clock.timeScale = c.timeScale;
    const int steps = RunFrames(clock, c.frames, c.realDeltaTime);
    EXPECT_NEAR(clock.time, c.gameTime, 1e-5) << c.what;
    EXPECT_NEAR(clock.realtimeSinceStartup, c.realTime, 1e-5) << c.what;
    EXPECT_EQ(steps, c.fixedSteps) << c.what;
    EXPECT_EQ(clock.fixedStepCount, c.fixedSteps) << c.what;
    EXPECT_NEAR(clock.fixedTime, c.fixedSteps * 0.02, 1e-5) << c.what;
    EXPECT_EQ(clock.frameCount, c.frames) << c.what;
    EXPECT_FLOAT_EQ(clock.unscaledDeltaTime, c.realDeltaTime) << c.what;
    // The frame is cut to the maximum first and scaled afterwards; unscaledDeltaTime and the real
    // time keep the uncut length.
    EXPECT_FLOAT_EQ(clock.deltaTime, std::min(c.realDeltaTime, clock.maximumDeltaTime) * c.timeScale)
        << c.what;
  }
}

TEST(ClockTest, InsideAStepDeltaTimeIsTheStep) {
  Clock clock;
  // 0.05 s holds two steps of 0.02 and leaves 0.01 over.
  clock.BeginFrame(0.05f);
  std::vector<float> inside;
  while (clock.BeginFixedStep()) {
    EXPECT_TRUE(clock.inFixedStep);
    inside.push_back(clock.deltaTime);
    clock.EndFixedStep();
    EXPECT_FALSE(clock.inFixedStep);
  }
  EXPECT_EQ(inside, (std::vector<float>{0.02f, 0.02f}));
  EXPECT_FLOAT_EQ(clock.deltaTime, 0.05f) << "the frame's own time once the steps are done";
  EXPECT_NEAR(clock.fixedAccumulator, 0.01, 1e-6) << "the rest waits for the next frame";
}

TEST(ClockTest, AFrameThatFallsBehindDropsTheBacklog) {
  Clock clock;
  clock.timeScale = 4.0f;  // a stall at four times the speed: more game time than one frame may step
  const int steps = RunFrames(clock, 1, 1.0f);
  // The second is cut to 1/3 s and scaled to about 1.33 s, enough for 66 steps. The cap allows 16
  // + 1 = 17.
  const int maxSteps = static_cast<int>(clock.maximumDeltaTime / clock.fixedDeltaTime) + 1;
  EXPECT_EQ(steps, maxSteps);
  EXPECT_NEAR(clock.fixedAccumulator, clock.fixedDeltaTime, 1e-6) << "at most one step is kept";
  // This frame adds no time of its own, so the step can come only from what was kept.
  EXPECT_EQ(RunFrames(clock, 1, 0.0f), 1) << "the kept step runs in the next frame";
}

TEST(ClockTest, NoFixedStepWithoutAStepLength) {
  Clock clock;
  // A step of zero length would never use up the waiting time, so granting one would keep the loop
  // in RunFrames from ending.
  clock.fixedDeltaTime = 0.0f;
  EXPECT_EQ(RunFrames(clock, 10, 1.0f / 60.0f), 0);
  EXPECT_NEAR(clock.time, 10.0 / 60.0, 1e-6);
}

}  // namespace
}  // namespace ib
