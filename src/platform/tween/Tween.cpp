/*
 * Implements the handles through which game code sets up, steers and queries tweens, and the
 * builder for sequences. A handle holds only a slot and a serial; each call looks the record up
 * through Data() and does nothing, or answers false or 0, when there is none. Setters write
 * straight into the record and return the handle for chaining, while ending a tween or nesting it
 * goes through the current TweenSystem. A sequence is itself such a record, whose duration grows
 * as items are added, and whose builder calls belong before it starts. The free functions at the
 * end act on tweens by target or id.
 */
#include "platform/tween/Tween.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/tween/TweenSystem.h"

namespace ib {

using tweening::TweenData;

namespace {
// Tells the SetEase with one extra number which field that number belongs to.
bool IsElastic(Ease e) { return e == Ease::InElastic || e == Ease::OutElastic || e == Ease::InOutElastic; }

// Only warns: the callers still write the new value afterwards.
void WarnIfNested(const TweenData& d) {
  if (d.nested) Log::Warning("Tween: set a tween up before putting it into a sequence");
}
}  // namespace

// Serial 0 stands for no tween and is answered without asking the system. A non-null result also
// proves that a current system exists, which is why callers here use TweenSystem::Current()
// unchecked after it.
template <class Self>
TweenData* TweenHandle<Self>::Data() const {
  if (serial_ == 0) return nullptr;
  TweenSystem* s = TweenSystem::Current();
  return s ? s->Resolve(slot_, serial_) : nullptr;
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease) {
  if (TweenData* d = Data()) {
    d->ease = ease;
    // Cleared by each SetEase that takes a named ease, so that the last call wins over a curve set
    // earlier.
    d->useCurve = false;
  }
  return self();
}

// The number means amplitude for the elastic eases and overshoot for the rest: (OutElastic, 2)
// sets amplitude 2, (OutBack, 2) sets overshoot 2. The other field keeps its value.
template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float overshoot) {
  if (TweenData* d = Data()) {
    d->ease = ease;
    d->useCurve = false;
    if (IsElastic(ease)) {
      d->amplitude = overshoot;
    } else {
      d->overshoot = overshoot;
    }
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(Ease ease, float amplitude, float period) {
  if (TweenData* d = Data()) {
    d->ease = ease;
    d->useCurve = false;
    d->amplitude = amplitude;
    d->period = period;
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetEase(const EaseCurve& curve) {
  if (TweenData* d = Data()) {
    if (curve.empty()) {
      // An empty curve would return the progress unchanged, which is just what Linear does.
      d->ease = Ease::Linear;
      d->useCurve = false;
    } else {
      d->curve = curve;
      d->useCurve = true;
    }
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (TweenData* d = Data()) {
    WarnIfNested(*d);
    // Any negative count is stored as -1, the value Duration tests for; 0 becomes 1, and 4 stays
    // 4.
    d->loops = loops < 0 ? -1 : std::max(1, loops);
    d->loopType = type;
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetDelay(float seconds) {
  if (TweenData* d = Data()) {
    WarnIfNested(*d);
    d->delay = std::max(0.0f, seconds);
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetRelative(bool relative) {
  if (TweenData* d = Data()) {
    if (d->started) {
      Log::Warning("Tween: SetRelative comes too late, the tween has started");
    } else {
      d->relative = relative;
    }
  }
  return self();
}

// Accepts only plain value tweens, so jumps, shakes and punches are refused with a warning. Both
// flags have to be in place before StartNow, which is handed the record right here and not at the
// next update.
template <class Self>
Self& TweenHandle<Self>::From(bool relative) {
  TweenData* d = Data();
  if (!d) return self();
  if (d->started || d->kind != tweening::TweenKind::Value) {
    Log::Warning("Tween: From works on a plain tween that has not started");
    return self();
  }
  d->from = true;
  d->relative = relative;
  TweenSystem::Current()->StartNow(*d);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetUpdate(bool independentOfTimeScale) {
  if (TweenData* d = Data()) d->unscaled = independentOfTimeScale;
  return self();
}

// Moves the tween's life and key to the new target, or clears the life for null. The key comes
// from the same KeyOf that DOKill(target) uses. The animated node does not change.
template <class Self>
Self& TweenHandle<Self>::SetTarget(Object* target) {
  if (TweenData* d = Data()) {
    d->life = target ? target->Life() : nullptr;
    d->key = TweenSystem::KeyOf(target);
  }
  return self();
}

template <class Self>
Self& TweenHandle<Self>::SetId(const void* id) {
  if (TweenData* d = Data()) d->id = id;
  return self();
}

// Each event has room for one callback, so a second call replaces the first. The same holds for
// the other On setters.
template <class Self>
Self& TweenHandle<Self>::OnStart(std::function<void()> callback) {
  if (TweenData* d = Data()) d->onStart = std::move(callback);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnUpdate(std::function<void()> callback) {
  if (TweenData* d = Data()) d->onUpdate = std::move(callback);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnStepComplete(std::function<void()> callback) {
  if (TweenData* d = Data()) d->onStepComplete = std::move(callback);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnComplete(std::function<void()> callback) {
  if (TweenData* d = Data()) d->onComplete = std::move(callback);
  return self();
}

template <class Self>
Self& TweenHandle<Self>::OnKill(std::function<void()> callback) {
  if (TweenData* d = Data()) d->onKill = std::move(callback);
  return self();
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) {
  if (TweenData* d = Data()) TweenSystem::Current()->Kill(*d, complete);
}

template <class Self>
void TweenHandle<Self>::Complete() {
  if (TweenData* d = Data()) TweenSystem::Current()->Complete(*d);
}

template <class Self>
void TweenHandle<Self>::Pause() {
  if (TweenData* d = Data()) d->paused = true;
}

template <class Self>
void TweenHandle<Self>::Play() {
  if (TweenData* d = Data()) d->paused = false;
}

template <class Self>
bool TweenHandle<Self>::IsActive() const {
  const TweenData* d = Data();
  // A killed record can still be found by its handle, so the flag is tested too. A paused tween
  // counts as active, but not as playing.
  return d && !d->killed && tweening::TargetAlive(*d);
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
  const TweenData* d = Data();
  return d && !d->killed && !d->paused && tweening::TargetAlive(*d);
}

// In seconds, without the delay: 0.5 with 4 loops gives 2 when loops are included. Endless loops
// give -1, so check for that before adding durations up.
template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
  const TweenData* d = Data();
  if (!d) return 0.0f;
  if (!includeLoops) return d->duration;
  return d->loops < 0 ? -1.0f : d->duration * static_cast<float>(d->loops);
}

// The member templates are defined in this source file, so these two lines, placed after the
// definitions, give other sources something to link to. A new handle type needs its own line here.
template class TweenHandle<Tween>;
template class TweenHandle<TweenSequence>;

// Common path of Append, Join and Insert. A negative time means that none was given, and join then
// picks between the last tween's start and the sequence's end.
TweenSequence& TweenSequence::Place(float at, std::uint32_t slot, std::uint64_t serial, bool join) {
  TweenData* s = Data();
  if (!s) return *this;
  TweenSystem* sys = TweenSystem::Current();
  if (!sys->Resolve(slot, serial)) {
    Log::Warning("Tween sequence: the tween given has ended or never began");
    return *this;
  }
  // With a duration of 1.5 and a last tween at 1.0, Append places at 1.5, Join at 1.0 and
  // Insert(0.25) at 0.25.
  double when = at >= 0.0f ? at : (join ? s->lastTweenAt : static_cast<double>(s->duration));
  sys->Nest(slot_, slot, when);
  return *this;
}

TweenSequence& TweenSequence::Append(const Tween& tween) {
  return Place(-1.0f, tween.slot(), tween.serial(), false);
}
TweenSequence& TweenSequence::Append(const TweenSequence& sequence) {
  return Place(-1.0f, sequence.slot(), sequence.serial(), false);
}
TweenSequence& TweenSequence::Join(const Tween& tween) {
  return Place(-1.0f, tween.slot(), tween.serial(), true);
}
TweenSequence& TweenSequence::Join(const TweenSequence& sequence) {
  return Place(-1.0f, sequence.slot(), sequence.serial(), true);
}
TweenSequence& TweenSequence::Insert(float atSeconds, const Tween& tween) {
  // The clamp also keeps a negative time from being taken for Place's "no time given", which would
  // append the tween.
  return Place(std::max(0.0f, atSeconds), tween.slot(), tween.serial(), false);
}
TweenSequence& TweenSequence::Insert(float atSeconds, const TweenSequence& sequence) {
  return Place(std::max(0.0f, atSeconds), sequence.slot(), sequence.serial(), false);
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
  TweenData* s = Data();
  if (!s) return *this;
  if (s->started) {
    Log::Warning("Tween sequence: it has started and takes no more tweens");
    return *this;
  }
  // A gap is no item, just a later end: after 1 second, an interval of 0.5 makes the next Append
  // land at 1.5.
  s->duration += std::max(0.0f, seconds);
  return *this;
}

// Lands at the current end and leaves the duration as it is, so two in a row share the same time,
// stored in call order.
TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
  TweenData* s = Data();
  if (!s) return *this;
  return InsertCallback(s->duration, std::move(callback));
}

TweenSequence& TweenSequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  TweenData* s = Data();
  if (!s) return *this;
  if (s->started) {
    Log::Warning("Tween sequence: it has started and takes no more tweens");
    return *this;
  }
  atSeconds = std::max(0.0f, atSeconds);
  // kNoSlot marks the item as a callback with no tween behind it, and its length is 0. Items are
  // stored in the order of the calls, not of their times.
  s->items.push_back(tweening::SequenceItem{tweening::kNoSlot, atSeconds, 0.0, std::move(callback)});
  // A callback past the end stretches the sequence to reach it: one at 3 in a 2 second sequence
  // makes it 3 long.
  s->duration = std::max(s->duration, atSeconds);
  return *this;
}

// The Object versions turn the target into its key and go on to the const void* versions, which
// return 0 or false when there is no current system.
int DOKill(const Object* target, bool complete) { return DOKill(TweenSystem::KeyOf(target), complete); }
int DOKill(const void* id, bool complete) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->KillAll(id, complete) : 0;
}
int DOComplete(const Object* target) { return DOComplete(TweenSystem::KeyOf(target)); }
int DOComplete(const void* id) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->CompleteAll(id) : 0;
}
int DOPause(const Object* target) { return DOPause(TweenSystem::KeyOf(target)); }
int DOPause(const void* id) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->SetPausedAll(id, true) : 0;
}
int DOPlay(const Object* target) { return DOPlay(TweenSystem::KeyOf(target)); }
int DOPlay(const void* id) {
  TweenSystem* s = TweenSystem::Current();
  return s ? s->SetPausedAll(id, false) : 0;
}
bool IsTweening(const Object* target) { return IsTweening(TweenSystem::KeyOf(target)); }
bool IsTweening(const void* id) {
  TweenSystem* s = TweenSystem::Current();
  return s && s->IsTweening(id);
}

}  // namespace ib
