/*
 * Measures each frame from the end of the previous Pace call and sleeps off what is left of its
 * budget.
 */
#include "platform/core/FramePacer.h"

#include <thread>

namespace ib {

FramePacer::FramePacer() : last_(Clock::now()) {}

double FramePacer::WaitFor(double spentSeconds, int targetFps) {
  if (targetFps <= 0) return 0.0;
  const double budget = 1.0 / static_cast<double>(targetFps);
  // At 50 fps the budget is 0.02 s, so 0.015 s spent leaves 0.005 s.
  return spentSeconds < budget ? budget - spentSeconds : 0.0;
}

double FramePacer::Pace(int targetFps) {
  const double spent = std::chrono::duration<double>(Clock::now() - last_).count();
  if (const double wait = WaitFor(spent, targetFps); wait > 0.0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
  // Read again after the sleep, so the returned time includes it.
  const Clock::time_point now = Clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

}  // namespace ib
