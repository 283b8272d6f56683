#pragma once
// Paces a windowed run's frames to the application's target frame rate: a frame that finishes
// early sleeps (no busy loop) for the rest of its share of a second. Runs on a virtual clock
// (headless, no rendering, scripts, the bot) do not pace at all and go as fast as they can.

#include <chrono>

namespace ib {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  FramePacer();
  // Sleeps out the rest of this frame's share at targetFps (nothing when it is 0 or less) and
  // returns the seconds since the previous call: the next frame's real delta time.
  double Pace(int targetFps);
  // How long a frame that took spentSeconds waits at targetFps (0 when late or unpaced).
  static double WaitFor(double spentSeconds, int targetFps);

 private:
  Clock::time_point last_;
};

}  // namespace ib
