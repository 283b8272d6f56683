/*
 * Runs coroutines as timed sequences against one clock. Start takes the coroutine out of its Task
 * and runs it to its first wait; the wait object finds the scheduler through g_resuming and calls
 * Suspend, which records the innermost handle and the condition on the entry at the top of
 * running_. Tick and TickFixed later resume entries whose condition holds. Ending has two steps:
 * Finish destroys the coroutine and marks the entry dead, and Compact erases dead entries once no
 * sequence runs and no pass is under way.
 */
#include "platform/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Clock.h"

namespace ib {

// The exception stops here and the coroutine goes on to its final suspend, so a task awaiting the
// failed one continues as if it had completed.
void Task::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A timed sequence failed: ") + e.what());
  } catch (...) {
    Log::Error("A timed sequence failed");
  }
}

Task& Task::operator=(Task&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Task::~Task() {
  if (h_) h_.destroy();
}

struct SequenceScheduler::Entry {
  int id = 0;
  Component* owner = nullptr;
  std::shared_ptr<ObjectLife> ownerLife;
  // The outermost coroutine, owned by this entry and destroyed in Finish. The resume handle below
  // may instead be a nested task that is waiting, and is not owned here.
  std::coroutine_handle<Task::promise_type> root;
  std::coroutine_handle<> resume;
  WaitKind kind = WaitKind::None;
  double until = 0;
  std::function<bool()> pred;
  long long frame = 0;
  bool cancelled = false;
  bool finished = false;
  bool dead = false;  // its coroutine is gone; the slot is dropped at the next compaction
};

namespace {
SequenceScheduler* g_resuming = nullptr;
}

SequenceScheduler::SequenceScheduler(const Clock& clock) : clock_(clock) {}
SequenceScheduler::~SequenceScheduler() { Clear(); }

SequenceScheduler* SequenceScheduler::Resuming() { return g_resuming; }

SequenceHandle SequenceScheduler::Start(Component* owner, Task task) {
  auto h = task.Release();
  if (!h) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->ownerLife = owner ? owner->Life() : nullptr;
  e->root = h;
  e->resume = h;
  // Entries are held by pointer, so this address survives growth of entries_ when the first run
  // starts further sequences.
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  if (owner) owner->sequences_++;
  Resume(*raw);
  // A sequence that ends without waiting gets an invalid handle, as there is nothing left to stop.
  if (raw->finished || raw->cancelled) {
    Finish(*raw);
    return {};
  }
  return {raw->id};
}

void SequenceScheduler::Resume(Entry& e) {
  // This is a stack: if A starts B before waiting, B is on top, so B's waits land on B's entry and
  // A's on A's after the pop.
  running_.push_back(&e);
  e.kind = WaitKind::None;
  // A sequence may start another one (of this engine) before it waits.
  SequenceScheduler* outer = g_resuming;
  g_resuming = this;
  e.resume.resume();
  g_resuming = outer;
  running_.pop_back();
  // The root is tested, not the resumed handle, because a nested task that finishes passes control
  // straight to its parent within the same resume.
  if (e.root.done()) e.finished = true;
}

bool SequenceScheduler::IsRunning(const Entry& e) const {
  return std::find(running_.begin(), running_.end(), &e) != running_.end();
}

void SequenceScheduler::Finish(Entry& e) {
  if (e.dead) return;
  e.dead = true;
  // The owner pointer may dangle by now; ownerLife->object tells whether the component still
  // exists before its counter is touched.
  if (e.owner && e.ownerLife && e.ownerLife->object) e.owner->sequences_--;
  if (e.root) e.root.destroy();
  e.root = nullptr;
  ++deadCount_;
}

void SequenceScheduler::Compact() {
  // Erasing now would free entries that running_ points to or shift the indexes Pass is using, so
  // dead entries wait for a later call.
  if (deadCount_ == 0 || !running_.empty() || ticking_) return;
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& p) { return p->dead; });
  deadCount_ = 0;
}

void SequenceScheduler::Suspend(std::coroutine_handle<> h, WaitKind kind, double until,
                                std::function<bool()> pred) {
  if (running_.empty()) {
    Log::Error("A wait was used outside a timed sequence");
    return;
  }
  Entry* e = running_.back();
  e->resume = h;
  e->kind = kind;
  e->until = until;
  e->pred = std::move(pred);
  e->frame = clock_.frameCount;
}

void SequenceScheduler::Cancel(Entry& e) {
  e.cancelled = true;
  // A running sequence ends when it next waits; any other ends at once.
  if (!IsRunning(e)) Finish(e);
}

void SequenceScheduler::Stop(int id) {
  for (auto& p : entries_) {
    if (p->id == id && !p->dead) Cancel(*p);
  }
  Compact();
}

void SequenceScheduler::StopAll(Component* owner) {
  if (!owner || owner->sequences_ == 0) return;
  for (auto& p : entries_) {
    if (p->owner == owner && !p->dead) Cancel(*p);
  }
  Compact();
}

bool SequenceScheduler::Ready(const Entry& e, bool fixedPass) const {
  // Physics waits skip the frame check below, so one sequence can resume at several fixed steps
  // within a single frame.
  if (fixedPass) return e.kind == WaitKind::FixedUpdate;
  // A wait set during this frame is checked from the next frame on.
  if (e.frame >= clock_.frameCount) return false;
  switch (e.kind) {
    case WaitKind::GameTime: return clock_.time >= e.until;
    case WaitKind::RealTime: return clock_.realtimeSinceStartup >= e.until;
    case WaitKind::Until: return !e.pred || e.pred();
    case WaitKind::FixedUpdate: return false;
    case WaitKind::NextFrame:
    case WaitKind::None: return true;
  }
  return false;
}

void SequenceScheduler::Pass(bool fixedPass) {
  ticking_ = true;
  // Sequences started during this pass are looked at from the next pass on.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = *entries_[i];
    if (e.dead) continue;
    // The owner is checked before the wait, so a sequence whose component is gone is not resumed
    // and its condition is not called.
    if (e.cancelled || (e.ownerLife && !e.ownerLife->object)) {
      Finish(e);
      continue;
    }
    if (!Ready(e, fixedPass)) continue;
    Resume(e);
    if (e.finished || e.cancelled) Finish(e);
  }
  ticking_ = false;
  Compact();
}

void SequenceScheduler::Tick() { Pass(false); }
void SequenceScheduler::TickFixed() { Pass(true); }

void SequenceScheduler::Clear() {
  for (auto& p : entries_) Finish(*p);
  entries_.clear();
  deadCount_ = 0;
}

std::size_t SequenceScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](auto& p) { return !p->dead; }));
}

bool WaitAwaiter::await_ready() const {
  // An empty condition does suspend, but Ready counts it as met, so it costs one frame.
  if (kind == WaitKind::Until) return pred && pred();
  return false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  if (SequenceScheduler* s = SequenceScheduler::Resuming()) {
    s->Suspend(h, kind, until, pred);
  } else {
    Log::Error("A wait was used outside a timed sequence");
  }
}

namespace {
// Waits are made inside the sequence that awaits them, so its scheduler's clock is the one.
const Clock* ResumingClock() {
  SequenceScheduler* s = SequenceScheduler::Resuming();
  return s ? &s->clock() : nullptr;
}
}  // namespace

WaitAwaiter Wait(float seconds) {
  const Clock* c = ResumingClock();
  // The end is an absolute time: Wait(0.5f) made at time 10 ends at the first tick of a later
  // frame where time is at least 10.5.
  return {WaitKind::GameTime, (c ? c->time : 0.0) + seconds, nullptr};
}
WaitAwaiter WaitRealtime(float seconds) {
  const Clock* c = ResumingClock();
  return {WaitKind::RealTime, (c ? c->realtimeSinceStartup : 0.0) + seconds, nullptr};
}
WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, nullptr}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}
WaitAwaiter WaitForFixedUpdate() { return {WaitKind::FixedUpdate, 0, nullptr}; }

}  // namespace ib
