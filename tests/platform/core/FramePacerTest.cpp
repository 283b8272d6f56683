// The frame pacing of a windowed run: early frames wait out their share of a second.

#include <gtest/gtest.h>

#include "platform/core/FramePacer.h"

namespace ib {
namespace {

TEST(FramePacerTest, AFrameWaitsOutTheRestOfItsShareAndALateOneDoesNotWait) {
  struct Case {
    double spent;
    int fps;
    double wait;
  };
  const Case cases[] = {
      {0.0, 60, 1.0 / 60.0}, {0.010, 60, 1.0 / 60.0 - 0.010}, {1.0 / 60.0, 60, 0.0}, {0.05, 60, 0.0},
      {0.010, 30, 1.0 / 30.0 - 0.010}, {0.0, 0, 0.0}, {0.0, -1, 0.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(FramePacer::WaitFor(c.spent, c.fps), c.wait, 1e-12) << c.spent << " at " << c.fps;
}

TEST(FramePacerTest, PacedFramesLastAtLeastTheirShare) {
  FramePacer pacer;
  pacer.Pace(60);
  // A frame that did nothing still takes its sixtieth of a second (a lower bound, never flaky).
  for (int k = 0; k < 3; ++k) EXPECT_GE(pacer.Pace(60), 1.0 / 60.0 - 1e-4);
}

}  // namespace
}  // namespace ib
