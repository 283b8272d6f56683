#pragma once
// Game time (scaled), real time (unscaled) and the fixed physics step.

namespace ib {

struct Time {
  static inline float deltaTime = 1.0f / 60.0f;          // scaled seconds of this frame
  static inline float unscaledDeltaTime = 1.0f / 60.0f;  // real seconds of this frame
  static inline float fixedDeltaTime = 0.02f;            // the physics step
  static inline float timeScale = 1.0f;                  // 0 pauses game time
  static inline double time = 0.0;                       // game seconds since start
  static inline double fixedTime = 0.0;                  // game seconds of the physics clock
  static inline double realtimeSinceStartup = 0.0;       // real (or virtual, headless) seconds
  static inline long long frameCount = 0;
  static inline bool inFixedStep = false;                // inside FixedUpdate and physics events

  // Back to a fresh start (tests and reloads of the whole engine).
  static void Reset() {
    deltaTime = unscaledDeltaTime = 1.0f / 60.0f;
    fixedDeltaTime = 0.02f;
    timeScale = 1.0f;
    time = fixedTime = realtimeSinceStartup = 0.0;
    frameCount = 0;
    inFixedStep = false;
  }
};

// Measures real time between Start and Stop, like a stopwatch on the table.
class Stopwatch {
 public:
  void Start() {
    if (!running_) startedAt_ = Time::realtimeSinceStartup;
    running_ = true;
  }
  void Stop() {
    if (running_) accumulated_ += Time::realtimeSinceStartup - startedAt_;
    running_ = false;
  }
  void Reset() {
    running_ = false;
    accumulated_ = 0.0;
  }
  void Restart() {
    Reset();
    Start();
  }
  bool IsRunning() const { return running_; }
  // Seconds measured so far.
  double Elapsed() const {
    return accumulated_ + (running_ ? Time::realtimeSinceStartup - startedAt_ : 0.0);
  }

 private:
  bool running_ = false;
  double startedAt_ = 0.0;
  double accumulated_ = 0.0;
};

}  // namespace ib
