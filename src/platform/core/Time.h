#pragma once
// What game code reads of time: the running engine's clock (see Clock.h for what each value
// means and how a frame advances it). Engine code reads its own engine's clock instead.
//
//   node()->Translate(velocity * Time::deltaTime());
//   Time::SetTimeScale(0.0f);  // pauses game time; real time and unscaled tweens run on
//
// With no running engine the reads give a fresh clock's values and the setters do nothing.

namespace ib {

struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static double time();
  static double fixedTime();
  static double realtimeSinceStartup();
  static long long frameCount();
  static bool inFixedStep();

  // Scales game time from now on (0 pauses it).
  static void SetTimeScale(float scale);
  // Sets the physics step.
  static void SetFixedDeltaTime(float seconds);
  // Moves the real-time clock (tests and virtual-clock runs that stand for time away).
  static void SetRealtimeSinceStartup(double seconds);
};

// Measures real time between Start and Stop, like a stopwatch on the table.
class Stopwatch {
 public:
  void Start() {
    if (!running_) startedAt_ = Time::realtimeSinceStartup();
    running_ = true;
  }
  void Stop() {
    if (running_) accumulated_ += Time::realtimeSinceStartup() - startedAt_;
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
    return accumulated_ + (running_ ? Time::realtimeSinceStartup() - startedAt_ : 0.0);
  }

 private:
  bool running_ = false;
  double startedAt_ = 0.0;
  double accumulated_ = 0.0;
};

}  // namespace ib
