#pragma once
// Tweens: a value that travels from where it is to an end value over a time, eased, delayed,
// looped, and reported through callbacks. A tween belongs to its target (a node or another
// engine object): once the target is destroyed the tween ends quietly, without touching it or
// running any of its callbacks.
//
//   DOMove(node, target, 0.5f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo)
//       .SetDelay(0.1f).OnComplete([this] { ready = true; });
//   Tween pulse = DOScale(button, 1.2f, 0.3f).SetLoops(-1, LoopType::Yoyo);  // keep the handle
//   pulse.Kill();                       // stops it where it is
//   DOKill(button, true);               // completes and ends every tween of the button
//
//   TweenSequence s = DOSequence(panel);            // tweens one after another
//   s.Append(DOScale(panel, 1.15f, 0.15f)).Append(DOScale(panel, 1.0f, 0.15f))
//    .Join(DOLocalMoveY(panel, 0.0f, 0.15f)).AppendCallback([this] { busy = false; });
//
// Tweens advance once a frame after Update and the timed sequences, by the frame's game time
// (SetUpdate(true): by real time, so they run while the game is paused with timeScale 0).
// A tween made during a frame's Update first moves in that same frame; one made by another
// tween's callback first moves in the next frame. Start values are read when a tween starts
// (after its delay), so tweens queued one after another pick up where the last one stopped.
//
// A tween without a target (a DelayedCall or a sequence made without one) lives until it ends,
// across scene loads too: give it a target whenever its callbacks touch an object.
//
// Handles are small values that stay safe after the tween has ended: every call on an ended
// tween does nothing, IsActive() tells whether it still runs. Callbacks may kill, complete or
// create tweens, their own included. When no tween system runs (a tool without the plug-in),
// the DO functions log a warning and hand back an empty handle.

#include <cstdint>
#include <functional>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/EaseCurve.h"

namespace ib {

// How a looping tween starts each new loop: from its start again, back the way it came, or
// from where the last loop ended (adding the change once more each loop).
enum class LoopType { Restart, Yoyo, Incremental };
IB_ENUM_NAMES(LoopType, {static_cast<int>(LoopType::Restart), "Restart"},
              {static_cast<int>(LoopType::Yoyo), "Yoyo"},
              {static_cast<int>(LoopType::Incremental), "Incremental"})

// How a rotation tween given as Euler angles (degrees) turns:
//   Fast           the shortest way to the end orientation (never more than half a turn);
//   FastBeyond360  through the Euler angles themselves, so 540 about Y spins one and a half turns;
//   WorldAxisAdd   turns by the angles about the parent's (world) axes, from where it is;
//   LocalAxisAdd   turns by the angles about the node's own axes, from where it is.
// With SetRelative, Fast and FastBeyond360 turn by the angles from where the node is, like
// WorldAxisAdd. An absolute FastBeyond360 tween reads the node's current angles back from its
// rotation, and those may name the same orientation differently (180, 0, 180 for 0, 180, 0):
// spins should be relative, or start from angles the caller set.
enum class RotateMode { Fast, FastBeyond360, WorldAxisAdd, LocalAxisAdd };
IB_ENUM_NAMES(RotateMode, {static_cast<int>(RotateMode::Fast), "Fast"},
              {static_cast<int>(RotateMode::FastBeyond360), "FastBeyond360"},
              {static_cast<int>(RotateMode::WorldAxisAdd), "WorldAxisAdd"},
              {static_cast<int>(RotateMode::LocalAxisAdd), "LocalAxisAdd"})

namespace tweening {
struct TweenData;
}

// The operations every tween handle offers; the setters return the handle for chaining.
// Set a tween up in the same frame it was made, before it starts.
template <class Self>
class TweenHandle {
 public:
  // Sets the easing (default: TweenSystem::defaultEase; Linear for shakes and punches).
  Self& SetEase(Ease ease);
  // Sets the easing with how far Back swings past its end (or Elastic's amplitude).
  Self& SetEase(Ease ease, float overshoot);
  // Sets an Elastic easing with its amplitude and period.
  Self& SetEase(Ease ease, float amplitude, float period);
  // Eases by a designer's curve (an empty curve means Linear).
  Self& SetEase(const EaseCurve& curve);
  // Plays the tween this many times (-1: without end) in the given way.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Waits this long before starting (once, not before every loop).
  Self& SetDelay(float seconds);
  // Reads the end value as an offset from the start value.
  Self& SetRelative(bool relative = true);
  // Turns the tween around: it jumps to the given value at once and travels back to where the
  // value is now. relative: the given value is an offset from now. Call it last.
  Self& From(bool relative = false);
  // Advances by real time instead of game time (runs while timeScale is 0).
  Self& SetUpdate(bool independentOfTimeScale);
  // Makes the tween belong to another object: it dies with it and DOKill(object) finds it.
  Self& SetTarget(Object* target);
  // An extra key for DOKill/DOComplete/DOPause/DOPlay (a material, a group of tweens).
  Self& SetId(const void* id);

  // Runs once when the tween starts (after its delay).
  Self& OnStart(std::function<void()> callback);
  // Runs every frame the tween moves.
  Self& OnUpdate(std::function<void()> callback);
  // Runs at the end of every loop.
  Self& OnStepComplete(std::function<void()> callback);
  // Runs once when the tween reaches its end (also through Complete or Kill(true)).
  Self& OnComplete(std::function<void()> callback);
  // Runs once when the tween ends in any way but its target's destruction.
  Self& OnKill(std::function<void()> callback);

  // Ends the tween where it is, or first sends it to its end with its completion callback.
  void Kill(bool complete = false);
  // Sends the tween to its end, runs OnComplete and ends it. A tween without end finishes
  // its current loop (a yoyo also its way back) so it rests where a loop ends.
  void Complete();
  // Holds the tween where it is.
  void Pause();
  // Lets a paused tween go on.
  void Play();
  // True until the tween ends (completes, is killed or loses its target).
  bool IsActive() const;
  // True while active and not paused.
  bool IsPlaying() const;
  // Seconds the tween lasts without its delay (with all loops; -1 without end).
  float Duration(bool includeLoops = true) const;

  bool operator==(const TweenHandle& o) const { return slot_ == o.slot_ && serial_ == o.serial_; }

  // Made by the tween functions; an empty handle refers to nothing.
  TweenHandle() = default;
  TweenHandle(std::uint32_t slot, std::uint64_t serial) : slot_(slot), serial_(serial) {}
  std::uint32_t slot() const { return slot_; }
  std::uint64_t serial() const { return serial_; }

 protected:
  tweening::TweenData* Data() const;
  Self& self() { return static_cast<Self&>(*this); }

  std::uint32_t slot_ = 0;
  std::uint64_t serial_ = 0;
};

// A handle to one tween.
class Tween : public TweenHandle<Tween> {
 public:
  using TweenHandle::TweenHandle;
};

// A handle to a sequence: tweens and callbacks placed on one timeline that plays, loops,
// pauses and ends as one tween. Tweens put into a sequence belong to it: they start when the
// timeline reaches them and cannot be controlled on their own any more (Kill only mutes one).
// Callbacks run when the timeline passes them (backwards too, in a yoyo loop). Fill a sequence
// in the frame it is made, and set each tween up before adding it; once the sequence has
// started it takes nothing more. The timeline plays linearly: a sequence's own easing is unused.
// Restart loops put every tween back to its start before the next pass.
class TweenSequence : public TweenHandle<TweenSequence> {
 public:
  using TweenHandle::TweenHandle;
  // Puts a tween at the end of the timeline.
  TweenSequence& Append(const Tween& tween);
  TweenSequence& Append(const TweenSequence& sequence);
  // Puts a tween at the start time of the tween added last (they play together).
  TweenSequence& Join(const Tween& tween);
  TweenSequence& Join(const TweenSequence& sequence);
  // Puts a tween at a time of the timeline.
  TweenSequence& Insert(float atSeconds, const Tween& tween);
  TweenSequence& Insert(float atSeconds, const TweenSequence& sequence);
  // Adds a pause at the end of the timeline.
  TweenSequence& AppendInterval(float seconds);
  // Puts a call at the end of the timeline.
  TweenSequence& AppendCallback(std::function<void()> callback);
  // Puts a call at a time of the timeline.
  TweenSequence& InsertCallback(float atSeconds, std::function<void()> callback);
  // The sequence as a plain tween handle (to keep in a Tween field).
  operator Tween() const { return Tween(slot_, serial_); }  // NOLINT: a sequence is a tween

 private:
  TweenSequence& Place(float at, std::uint32_t slot, std::uint64_t serial, bool join);
};

extern template class TweenHandle<Tween>;
extern template class TweenHandle<TweenSequence>;

// Ends every tween of a target (or with this id), completing them first when asked.
// Returns how many there were.
int DOKill(const Object* target, bool complete = false);
int DOKill(const void* id, bool complete = false);
// Sends every tween of a target (or id) to its end.
int DOComplete(const Object* target);
int DOComplete(const void* id);
// Holds every tween of a target (or id).
int DOPause(const Object* target);
int DOPause(const void* id);
// Lets every paused tween of a target (or id) go on.
int DOPlay(const Object* target);
int DOPlay(const void* id);
// True while a tween of the target (or id) runs.
bool IsTweening(const Object* target);
bool IsTweening(const void* id);

}  // namespace ib
