#pragma once
// An engine's clock: game time (scaled by timeScale), real time (unscaled) and the fixed
// physics step. Each engine owns one and its frame advances it; nothing else moves it, so two
// engines never see each other's time.
//
// A frame that took realDeltaTime seconds:
//   BeginFrame        real time moves by realDeltaTime; game time by the same, clipped to
//                     maximumDeltaTime (a stall does not jump the game) and scaled by timeScale;
//                     the game time joins the fixed-step accumulator.
//   BeginFixedStep    true while the accumulator holds another fixedDeltaTime: it enters that
//   EndFixedStep      step (deltaTime is the step, inFixedStep is set) until EndFixedStep. One
//                     frame runs at most maximumDeltaTime / fixedDeltaTime + 1 steps; what is left
//                     over after that many is cut to one step, so a slow machine falls behind
//                     instead of spiralling. After the last step deltaTime is the frame's again.
//
// timeScale 0 pauses game time (no fixed steps, deltaTime 0) while real time runs on.

namespace ib {

struct Clock {
  float deltaTime = 1.0f / 60.0f;          // scaled seconds of this frame (of the step, inside one)
  float unscaledDeltaTime = 1.0f / 60.0f;  // real seconds of this frame
  float fixedDeltaTime = 0.02f;            // the physics step
  float timeScale = 1.0f;                  // 0 pauses game time
  float maximumDeltaTime = 1.0f / 3.0f;    // real seconds longer than this count as this much
  double time = 0.0;                       // game seconds since start
  double fixedTime = 0.0;                  // game seconds of the physics clock
  double realtimeSinceStartup = 0.0;       // real (or virtual, headless) seconds
  long long frameCount = 0;                // frames begun since start
  long long fixedStepCount = 0;            // fixed steps run since start
  double fixedAccumulator = 0.0;           // game time not yet taken by a fixed step
  bool inFixedStep = false;                // inside FixedUpdate and physics events

  // Starts a frame that took this many real seconds.
  void BeginFrame(float realDeltaTime);
  // Enters the next fixed step of this frame; false (and the frame's deltaTime back) when none
  // is due.
  bool BeginFixedStep();
  // Leaves the step BeginFixedStep entered.
  void EndFixedStep();

 private:
  float frameDeltaTime_ = 0.0f;
  int stepsThisFrame_ = -1;  // -1 until the frame's first BeginFixedStep
  int maxStepsThisFrame_ = 0;
};

}  // namespace ib
