#pragma once
// Timed sequences: C++20 coroutines owned by a component, written to read like the behaviour
// they implement:
//
//   Task GameManager::ResultsSequence(bool win) {
//     co_await WaitRealtime(0.5f);
//     uIManager->ShowResultsPanel(win);
//   }
//
// A sequence runs at once up to its first wait and is resumed by the engine after Update.
// Its waits count on that engine's clock.
// It ends when its owner's node is deactivated or the owner is destroyed. A Task may await
// another Task, which then runs inside it.

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"

namespace ib {

class Component;
struct Clock;

class Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };

  Task() = default;
  explicit Task(std::coroutine_handle<promise_type> h) : h_(h) {}
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Task& operator=(Task&& o) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Awaiting a task runs it inside the awaiting one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    h_.promise().continuation = parent;
    return h_;
  }
  void await_resume() const noexcept {}

  std::coroutine_handle<promise_type> Release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  std::coroutine_handle<promise_type> h_;
};

// Identifies one running sequence, to stop it.
struct SequenceHandle {
  int id = 0;
  bool valid() const { return id != 0; }
};

enum class WaitKind { None, GameTime, RealTime, NextFrame, Until, FixedUpdate };

class SequenceScheduler {
 public:
  // Waits are measured on this clock (the engine's).
  explicit SequenceScheduler(const Clock& clock);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // The scheduler that is running a sequence at this moment; null outside every sequence.
  static SequenceScheduler* Resuming();
  const Clock& clock() const { return clock_; }

  SequenceHandle Start(Component* owner, Task task);
  void Stop(int id);
  void StopAll(Component* owner);
  // Resumes every sequence whose wait is over (the engine calls it after Update).
  void Tick();
  // Resumes the sequences waiting for the physics step.
  void TickFixed();
  // Ends every sequence at once (engine shutdown).
  void Clear();
  std::size_t Count() const;

  // Used by the wait objects: the innermost coroutine of the running sequence waits.
  void Suspend(std::coroutine_handle<> h, WaitKind kind, double until, std::function<bool()> pred);

 private:
  struct Entry;
  void Resume(Entry& e);
  void Finish(Entry& e);
  void Cancel(Entry& e);
  void Compact();
  void Pass(bool fixedPass);
  bool Ready(const Entry& e, bool fixedPass) const;
  bool IsRunning(const Entry& e) const;
  const Clock& clock_;
  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<Entry*> running_;
  int nextId_ = 1;
  int deadCount_ = 0;
  bool ticking_ = false;
};

struct WaitAwaiter {
  WaitKind kind;
  double until;
  std::function<bool()> pred;
  bool await_ready() const;
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Waits this many seconds of game time (scaled by the time scale).
WaitAwaiter Wait(float seconds);
// Waits this many seconds of real time (unaffected by the time scale).
WaitAwaiter WaitRealtime(float seconds);
// Waits until the next frame.
WaitAwaiter NextFrame();
// Waits until the condition holds (checked once a frame; no wait when it already holds).
WaitAwaiter WaitUntil(std::function<bool()> condition);
// Waits for the next physics step.
WaitAwaiter WaitForFixedUpdate();

}  // namespace ib
