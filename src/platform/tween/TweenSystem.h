#pragma once
// The engine's tween runner: holds every tween and advances them once a frame, after Update
// and the timed sequences and before LateUpdate. The Tween plug-in installs it; the tween
// functions find the running engine's through TweenSystem::Current().
//
// Tweens live in recycled slots, so making and running them allocates nothing once the pool
// has grown (callbacks and getters that capture more than a couple of pointers aside).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenData.h"

namespace ib {

class TweenSystem : public EngineSystem {
 public:
  using Data = tweening::TweenData;

  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The running engine's tween system; null when there is none.
  static TweenSystem* Current();
  // The easing of tweens that are given none (shakes and punches are Linear).
  static inline Ease defaultEase = Ease::OutQuad;

  void OnTweens() override;
  // Advances every tween by these game and real seconds (the frame does it once).
  void Advance(float deltaTime, float unscaledDeltaTime);

  // Ends every tween whose target or id is key (completing them first when asked).
  int KillAll(const void* key, bool complete = false);
  // Sends every tween of key to its end.
  int CompleteAll(const void* key);
  // Pauses or resumes every tween of key.
  int SetPausedAll(const void* key, bool paused);
  // True while a tween of key runs.
  bool IsTweening(const void* key) const;
  // Ends every tween at once, without callbacks (tools and tests).
  void Clear();
  // Tweens and sequences running on their own (not those inside sequences).
  std::size_t ActiveCount() const;

  // Used by the tween functions and handles.
  // A fresh tween of this kind belonging to target (may be null).
  std::uint32_t Create(tweening::TweenKind kind, Object* target, Data*& out);
  // The tween behind a handle; null once it has ended.
  Data* Resolve(std::uint32_t slot, std::uint64_t serial);
  Data& At(std::uint32_t slot) { return slots_[slot]; }
  void Kill(Data& t, bool complete);
  void Complete(Data& t);
  // Reads the start values now and shows the start (From tweens).
  void StartNow(Data& t);
  // Puts a tween into a sequence's timeline at a time; false (logged) when it cannot.
  bool Nest(std::uint32_t sequenceSlot, std::uint32_t childSlot, double at);

  // The key a target is found by.
  static const void* KeyOf(const Object* target) { return static_cast<const void*>(target); }

 private:
  void Step(Data& t, float dt);
  void Startup(Data& t);
  void MoveTo(Data& t, tweening::LoopPos to, bool quiet);
  void MoveSequence(Data& s, tweening::LoopPos from, bool first, tweening::LoopPos to, bool quiet);
  void RenderRange(Data& s, double a, double b, bool quiet);
  void GotoNested(Data& c, double localTime, bool quiet);
  void Render(Data& t, tweening::LoopPos p);
  tweening::LoopPos PosAt(const Data& t, double position) const;
  void Release(std::uint32_t slot);
  template <class F>
  int ForKey(const void* key, F&& f);

  std::deque<Data> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<std::uint32_t> active_;
  std::vector<std::uint32_t> pending_;
  bool updating_ = false;
};

namespace tweening {
// A fresh tween for a DO function, with its handle; data is null (and a warning logged) when no
// tween system runs or the target is missing.
struct NewTween {
  Tween handle;
  TweenData* data = nullptr;
};
NewTween MakeTween(TweenKind kind, Object* target, bool targetRequired);
}  // namespace tweening

}  // namespace ib
