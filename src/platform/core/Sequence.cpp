#include "platform/core/Sequence.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace ib {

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
  std::coroutine_handle<Task::promise_type> root;
  std::coroutine_handle<> resume;
  WaitKind kind = WaitKind::None;
  double until = 0;
  std::function<bool()> pred;
  long long frame = 0;
  bool cancelled = false;
  bool finished = false;
};

namespace {
SequenceScheduler* g_current = nullptr;
}

SequenceScheduler::SequenceScheduler() = default;
SequenceScheduler::~SequenceScheduler() { Clear(); }

SequenceScheduler* SequenceScheduler::Current() { return g_current; }
void SequenceScheduler::SetCurrent(SequenceScheduler* s) { g_current = s; }

SequenceHandle SequenceScheduler::Start(Component* owner, Task task) {
  auto h = task.Release();
  if (!h) return {};
  auto e = std::make_unique<Entry>();
  e->id = nextId_++;
  e->owner = owner;
  e->ownerLife = owner ? owner->Life() : nullptr;
  e->root = h;
  e->resume = h;
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  if (owner) owner->sequences_++;
  Resume(*raw);
  int id = raw->id;
  if (raw->finished) {
    Finish(*raw);
    return {};
  }
  return {id};
}

void SequenceScheduler::Resume(Entry& e) {
  running_.push_back(&e);
  e.kind = WaitKind::None;
  e.resume.resume();
  running_.pop_back();
  if (e.root.done()) e.finished = true;
}

void SequenceScheduler::Finish(Entry& e) {
  if (e.owner && e.ownerLife && e.ownerLife->object) e.owner->sequences_--;
  if (e.root) e.root.destroy();
  e.root = nullptr;
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& p) { return p.get() == &e; });
  if (it != entries_.end()) entries_.erase(it);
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
  e->frame = Time::frameCount;
}

void SequenceScheduler::Stop(int id) {
  for (auto& p : entries_) {
    if (p->id == id) p->cancelled = true;
  }
  // Entries that are not running right now end at once; a running one ends at its next wait.
  for (std::size_t i = 0; i < entries_.size();) {
    Entry* e = entries_[i].get();
    bool isRunning = std::find(running_.begin(), running_.end(), e) != running_.end();
    if (e->cancelled && !isRunning) {
      Finish(*e);
    } else {
      ++i;
    }
  }
}

void SequenceScheduler::StopAll(Component* owner) {
  if (!owner || owner->sequences_ == 0) return;
  for (auto& p : entries_) {
    if (p->owner == owner) p->cancelled = true;
  }
  Stop(0);
}

void SequenceScheduler::Tick() {
  // Sequences started during this pass wait for the next frame.
  std::vector<int> ids;
  ids.reserve(entries_.size());
  for (auto& p : entries_) ids.push_back(p->id);
  for (int id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& p) { return p->id == id; });
    if (it == entries_.end()) continue;
    Entry& e = **it;
    if (e.cancelled || (e.ownerLife && !e.ownerLife->object)) {
      Finish(e);
      continue;
    }
    if (e.frame >= Time::frameCount && e.kind != WaitKind::Until) continue;
    bool ready = false;
    switch (e.kind) {
      case WaitKind::GameTime: ready = Time::time >= e.until; break;
      case WaitKind::RealTime: ready = Time::realtimeSinceStartup >= e.until; break;
      case WaitKind::NextFrame: ready = true; break;
      case WaitKind::Until: ready = e.frame < Time::frameCount && (!e.pred || e.pred()); break;
      case WaitKind::FixedUpdate: ready = false; break;
      case WaitKind::None: ready = true; break;
    }
    if (!ready) continue;
    Resume(e);
    if (e.finished || e.cancelled) Finish(e);
  }
}

void SequenceScheduler::TickFixed() {
  std::vector<int> ids;
  for (auto& p : entries_) {
    if (p->kind == WaitKind::FixedUpdate) ids.push_back(p->id);
  }
  for (int id : ids) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& p) { return p->id == id; });
    if (it == entries_.end()) continue;
    Entry& e = **it;
    if (e.cancelled || (e.ownerLife && !e.ownerLife->object)) {
      Finish(e);
      continue;
    }
    Resume(e);
    if (e.finished || e.cancelled) Finish(e);
  }
}

void SequenceScheduler::Clear() {
  while (!entries_.empty()) Finish(*entries_.back());
}

std::size_t SequenceScheduler::Count() const { return entries_.size(); }

bool WaitAwaiter::await_ready() const {
  if (kind == WaitKind::Until) return pred && pred();
  return false;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  if (SequenceScheduler* s = SequenceScheduler::Current()) s->Suspend(h, kind, until, pred);
}

WaitAwaiter Wait(float seconds) { return {WaitKind::GameTime, Time::time + seconds, nullptr}; }
WaitAwaiter WaitRealtime(float seconds) {
  return {WaitKind::RealTime, Time::realtimeSinceStartup + seconds, nullptr};
}
WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, nullptr}; }
WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}
WaitAwaiter WaitForFixedUpdate() { return {WaitKind::FixedUpdate, 0, nullptr}; }

}  // namespace ib
