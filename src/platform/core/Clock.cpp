#include "platform/core/Clock.h"

#include <algorithm>

namespace ib {

void Clock::BeginFrame(float realDeltaTime) {
  unscaledDeltaTime = realDeltaTime;
  realtimeSinceStartup += realDeltaTime;
  frameDeltaTime_ = std::min(realDeltaTime, maximumDeltaTime) * timeScale;
  deltaTime = frameDeltaTime_;
  time += frameDeltaTime_;
  ++frameCount;
  fixedAccumulator += frameDeltaTime_;
  stepsThisFrame_ = -1;
}

bool Clock::BeginFixedStep() {
  if (stepsThisFrame_ < 0) {
    // Read once the frame's first step is asked for: Start may still have changed the step.
    stepsThisFrame_ = 0;
    maxStepsThisFrame_ =
        fixedDeltaTime > 0.0f ? std::max(1, static_cast<int>(maximumDeltaTime / fixedDeltaTime) + 1) : 0;
  }
  // The small slack keeps float rounding from dropping a step that is due (3 x 1/60 s = 0.05 s).
  if (fixedDeltaTime > 0.0f && fixedAccumulator + 1e-9 >= fixedDeltaTime &&
      stepsThisFrame_ < maxStepsThisFrame_) {
    fixedAccumulator -= fixedDeltaTime;
    fixedTime += fixedDeltaTime;
    inFixedStep = true;
    deltaTime = fixedDeltaTime;
    return true;
  }
  if (stepsThisFrame_ > 0 && stepsThisFrame_ == maxStepsThisFrame_) {
    fixedAccumulator = std::min<double>(fixedAccumulator, fixedDeltaTime);
  }
  deltaTime = frameDeltaTime_;
  return false;
}

void Clock::EndFixedStep() {
  inFixedStep = false;
  ++stepsThisFrame_;
  ++fixedStepCount;
}

}  // namespace ib
