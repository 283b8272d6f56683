/*
 * Compiles the authored lists of parameters, clips, states and transitions into index tables, then
 * plays them. Rebuild turns names into indices, and EnsureBuilt runs it late when a builder call
 * has marked the tables stale. Advance is the per-frame path: it moves the fade and the playback
 * position, poses the character, fires the events in the span just played and then looks for a
 * transition. State changes by transition, Play or CrossFade go through Enter, which bumps
 * entered_; Advance and FireEvents compare that counter to notice a handler that switched state
 * under them. Parameters of every kind live as floats in values_, with types_ saying how each may
 * be used.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace ib {

IB_REGISTER_COMPONENT(Animator);

// Makes these calls reachable by name with one string argument: the trigger's name for the first
// two, the state's name for Play, which therefore starts at time 0.
IB_AT_STARTUP(RegisterAnimatorOperations) {
  ComponentRegistry::RegisterMethod(
      Animator::kTypeName, "SetTrigger",
      [](Component* c, const std::string& a) { static_cast<Animator*>(c)->SetTrigger(a); });
  ComponentRegistry::RegisterMethod(
      Animator::kTypeName, "ResetTrigger",
      [](Component* c, const std::string& a) { static_cast<Animator*>(c)->ResetTrigger(a); });
  ComponentRegistry::RegisterMethod(Animator::kTypeName, "Play", [](Component* c, const std::string& a) {
    static_cast<Animator*>(c)->Play(a);
  });
}

namespace {
// A frame never plays more cycles than this (a stalled frame does not fire a burst of events).
constexpr double kMaxCyclesPerFrame = 32.0;
// ClipLength is a divisor in Advance, so a clip of zero length must still have some duration. At
// this floor a 0.016 s frame at normal speed plays 16 cycles.
constexpr float kMinClipLength = 1e-3f;
}  // namespace

void AnimatorParameter::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("type", type);
  v.Field("defaultValue", defaultValue);
}

void AnimationEvent::Fields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("function", function);
  v.Field("argument", argument);
}

void AnimationClip::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("length", length);
  v.Field("loop", loop);
  v.Field("events", events);
}

void AnimatorState::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("clip", clip);
  v.Field("speed", speed);
  v.Field("speedParameter", speedParameter);
  v.Field("mirrorParameter", mirrorParameter);
}

void AnimatorCondition::Fields(FieldVisitor& v) {
  v.Field("parameter", parameter);
  v.Field("mode", mode);
  v.Field("threshold", threshold);
}

void AnimatorTransition::Fields(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("anyState", anyState);
  v.Field("to", to);
  v.Field("conditions", conditions);
  v.Field("hasExitTime", hasExitTime);
  v.Field("exitTime", exitTime);
  v.Field("duration", duration);
  v.Field("offset", offset);
  v.Field("canTransitionToSelf", canTransitionToSelf);
}

// Visits the authored data alone. Parameter values, the current state and the playback position
// are left out, as Rebuild sets them up from these lists.
void Animator::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("parameters", parameters);
  v.Field("clips", clips);
  v.Field("states", states);
  v.Field("transitions", transitions);
  v.Field("defaultState", defaultState);
  v.Field("speed", speed);
}

// Parameters may have been set before this point through EnsureBuilt; Rebuild carries them over by
// name, so they are not lost here.
void Animator::Awake() { Rebuild(); }

void Animator::Update() { Advance(Time::deltaTime()); }

// Clearing the handlers releases whatever their functions captured. The poser is a plain pointer
// that is not owned, so it is just forgotten.
void Animator::OnDestroy() {
  handlers_.clear();
  poser_ = nullptr;
}

// Building.

Animator& Animator::AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue) {
  parameters.push_back({name, type, defaultValue});
  // Marks the tables stale instead of rebuilding, so a chain of Add calls costs one Rebuild at the
  // next use and may name items that are added later in the chain.
  built_ = false;
  return *this;
}

Animator& Animator::AddClip(AnimationClip clip) {
  clips.push_back(std::move(clip));
  built_ = false;
  return *this;
}

// The speed and mirror parameters stay at their defaults; to use them, edit the entry in states
// and call Rebuild.
Animator& Animator::AddState(const std::string& name, const std::string& clip, float stateSpeed) {
  AnimatorState s;
  s.name = name;
  s.clip = clip;
  s.speed = stateSpeed;
  states.push_back(std::move(s));
  built_ = false;
  return *this;
}

Animator& Animator::AddTransition(AnimatorTransition transition) {
  transitions.push_back(std::move(transition));
  built_ = false;
  return *this;
}

// The whole message is the key, so the same name in a different complaint is logged separately.
// Rebuild does not clear the list, so a problem that persists is not logged again.
void Animator::ReportOnce(const std::string& text) const {
  if (std::find(reported_.begin(), reported_.end(), text) != reported_.end()) return;
  reported_.push_back(text);
  Log::Warning("Animator on " + (node() ? node()->name() : std::string("nothing")) + ": " + text);
}

// Lets const getters build on first use. Direct edits to the public lists do not clear built_,
// which is why they need an explicit Rebuild.
void Animator::EnsureBuilt() const {
  if (!built_) const_cast<Animator*>(this)->Rebuild();
}

// Parameters, states and their built names keep the same indices as the public lists, so even
// faulty entries get a slot there. Transitions are referred to by no index and may be dropped.
void Animator::Rebuild() {
  // What the old lists meant, to carry values and the current state over by name.
  std::vector<std::pair<std::string, float>> oldValues;
  std::string oldState;
  // After an Add call built_ is false but values_ still holds live values worth keeping; on the
  // first build both tests fail and there is nothing to carry.
  if (built_ || !values_.empty()) {
    for (std::size_t i = 0; i < builtParameters_.size() && i < values_.size(); ++i) {
      oldValues.emplace_back(builtParameters_[i], values_[i]);
    }
  }
  // Taken as a name before builtStates_ is cleared, because the index may point at another state
  // once the list has changed.
  if (current_ >= 0 && current_ < static_cast<int>(builtStates_.size())) oldState = builtStates_[current_];

  // The first match wins, here and in stateIndex, so later duplicates cannot be reached by name.
  auto paramIndex = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };
  auto stateIndex = [&](const std::string& name) -> int {
    for (std::size_t i = 0; i < states.size(); ++i) {
      if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
  };

  values_.assign(parameters.size(), 0.0f);
  types_.resize(parameters.size());
  builtParameters_.clear();
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const AnimatorParameter& p = parameters[i];
    types_[i] = p.type;
    builtParameters_.push_back(p.name);
    float v = p.defaultValue;
    // Flags are stored as exactly 0 or 1 and integer defaults are rounded, so 2.6 becomes 3.
    if (p.type == AnimatorParameterType::BOOL || p.type == AnimatorParameterType::TRIGGER) {
      v = v != 0.0f ? 1.0f : 0.0f;
    } else if (p.type == AnimatorParameterType::INT) {
      v = std::round(v);
    }
    // A carried value beats the default: changing defaultValue of an existing parameter and
    // rebuilding leaves its live value alone.
    for (auto& [name, old] : oldValues) {
      if (name == p.name) v = old;
    }
    values_[i] = v;
    if (paramIndex(p.name) != static_cast<int>(i)) ReportOnce("parameter " + p.name + " is listed twice");
  }

  for (AnimationClip& c : clips) {
    // Sorts the public list in place. The sort is stable, so events at the same time keep their
    // authored order, and FireEvents relies on this order.
    std::stable_sort(c.events.begin(), c.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  }

  states_.clear();
  builtStates_.clear();
  for (std::size_t i = 0; i < states.size(); ++i) {
    const AnimatorState& s = states[i];
    State r;
    r.speed = s.speed;
    if (!s.clip.empty()) {
      for (std::size_t c = 0; c < clips.size(); ++c) {
        if (clips[c].name == s.clip) {
          r.clip = static_cast<int>(c);
          break;
        }
      }
      // The state is kept with clip -1 and plays as if it had been given no clip.
      if (r.clip < 0) ReportOnce("state " + s.name + " names an unknown clip " + s.clip);
    }
    if (!s.speedParameter.empty()) {
      r.speedParameter = paramIndex(s.speedParameter);
      // The index is tested first, since -1 must not reach parameters[]. A failed check falls back
      // to -1, which leaves the state's own speed unscaled.
      if (r.speedParameter < 0 || (parameters[r.speedParameter].type != AnimatorParameterType::FLOAT &&
                                   parameters[r.speedParameter].type != AnimatorParameterType::INT)) {
        ReportOnce("state " + s.name + " needs a number parameter " + s.speedParameter + " for its speed");
        r.speedParameter = -1;
      }
    }
    if (!s.mirrorParameter.empty()) {
      r.mirrorParameter = paramIndex(s.mirrorParameter);
      if (r.mirrorParameter < 0 || parameters[r.mirrorParameter].type != AnimatorParameterType::BOOL) {
        ReportOnce("state " + s.name + " needs a flag " + s.mirrorParameter + " for mirroring");
        r.mirrorParameter = -1;
      }
    }
    if (stateIndex(s.name) != static_cast<int>(i)) ReportOnce("state " + s.name + " is listed twice");
    states_.push_back(r);
    builtStates_.push_back(s.name);
  }

  transitions_.clear();
  for (const AnimatorTransition& t : transitions) {
    std::string what =
        "the transition " + (t.anyState ? std::string("from any state") : "from " + t.from) + " to " + t.to;
    Transition r;
    // An unknown source also gives -1, the mark for any state. The check below therefore asks
    // t.anyState too, or a misspelt name would turn into a transition from everywhere.
    r.from = t.anyState ? -1 : stateIndex(t.from);
    r.to = stateIndex(t.to);
    if ((!t.anyState && r.from < 0) || r.to < 0) {
      ReportOnce(what + " names an unknown state");
      continue;
    }
    r.hasExitTime = t.hasExitTime;
    // Negative times become 0. An exit time above 1 is kept: 2.5 means two and a half cycles into
    // the state.
    r.exitTime = std::max(0.0f, t.exitTime);
    r.duration = std::max(0.0f, t.duration);
    r.offset = std::max(0.0f, t.offset);
    r.canTransitionToSelf = t.canTransitionToSelf;
    bool ok = true;
    // One bad condition drops the whole transition; ignoring just that condition would make the
    // transition easier to take than its author wrote.
    for (const AnimatorCondition& c : t.conditions) {
      int p = paramIndex(c.parameter);
      if (p < 0) {
        ReportOnce(what + " tests an unknown parameter " + c.parameter);
        ok = false;
        break;
      }
      AnimatorParameterType type = parameters[p].type;
      bool flagTest = c.mode == AnimatorConditionMode::IF || c.mode == AnimatorConditionMode::IF_NOT;
      bool isFlag = type == AnimatorParameterType::BOOL || type == AnimatorParameterType::TRIGGER;
      // IF and IF_NOT go with BOOL and TRIGGER, the comparisons with FLOAT and INT. GREATER on a
      // BOOL gives false against true and is rejected.
      if (flagTest != isFlag) {
        ReportOnce(what + " tests " + c.parameter + " in a way that does not suit its kind");
        ok = false;
        break;
      }
      r.conditions.push_back({p, c.mode, c.threshold});
    }
    // Both checks in TryTransitions would pass at once for such a transition, so it has to be kept
    // out of the table.
    if (ok && r.conditions.empty() && !r.hasExitTime) {
      ReportOnce(what + " has neither conditions nor an exit time and is never taken");
      ok = false;
    }
    if (ok) transitions_.push_back(std::move(r));
  }

  int keep = oldState.empty() ? -1 : stateIndex(oldState);
  // When the state's name survives, its position, its running fade and entered_ stay as they are,
  // so playback goes on undisturbed by the rebuild.
  if (keep >= 0) {
    current_ = keep;
  } else {
    // No default means the first state, and an unknown default falls back to it with a report.
    // With no states at all the result is -1, and Advance then does nothing.
    int start = defaultState.empty() ? (states.empty() ? -1 : 0) : stateIndex(defaultState);
    if (start < 0 && !states.empty()) {
      ReportOnce("the default state " + defaultState + " is not a state");
      start = 0;
    }
    current_ = start;
    time_ = 0.0;
    fadeDuration_ = fadeElapsed_ = 0.0f;
    // Counts as a state change, so an event pass that is under way when a handler calls Rebuild
    // stops.
    ++entered_;
  }
  built_ = true;
  ++version_;
}

// Playback.

float Animator::ClipLength(int state) const {
  // A state without a clip counts as one second long, so its position still advances and exit
  // times work on it. The state index must be valid.
  int c = states_[state].clip;
  return c >= 0 ? std::max(kMinClipLength, clips[c].length) : 1.0f;
}

bool Animator::ClipLoops(int state) const {
  int c = states_[state].clip;
  // A state without a clip loops, so its exit point comes round once a second at normal speed.
  return c < 0 || clips[c].loop;
}

const AnimationClip* Animator::CurrentClip() const {
  EnsureBuilt();
  if (current_ < 0) return nullptr;
  int c = states_[current_].clip;
  // Points into clips, so it holds until that list is changed.
  return c >= 0 ? &clips[c] : nullptr;
}

const std::string& Animator::CurrentStateName() const {
  // Static so that the returned reference outlives the call. A reference to a real name lasts
  // until the next Rebuild.
  static const std::string none;
  EnsureBuilt();
  return current_ >= 0 ? builtStates_[current_] : none;
}

// IsInTransition requires a positive duration, which guards the division. With 0.1 s of a 0.4 s
// fade elapsed the result is 0.25.
float Animator::TransitionProgress() const { return IsInTransition() ? fadeElapsed_ / fadeDuration_ : 1.0f; }

void Animator::Advance(float dt) {
  EnsureBuilt();
  if (current_ < 0) return;
  // A negative dt or speed stops playback; time does not run backwards.
  double step = std::max(0.0f, dt * speed);
  // Fades run on this step, not on the state's own rate, so a speed parameter does not stretch
  // them. A fade that ends here lets the state's own transitions be tried later in the same call.
  if (fadeDuration_ > 0.0f) {
    fadeElapsed_ += static_cast<float>(step);
    if (fadeElapsed_ >= fadeDuration_) fadeDuration_ = fadeElapsed_ = 0.0f;
  }
  const State& s = states_[current_];
  double rate = s.speed;
  if (s.speedParameter >= 0) rate *= values_[s.speedParameter];
  // A parameter at 0 holds the clip still, and a negative product is treated the same way.
  rate = std::max(0.0, rate);
  double from = time_;
  // Position is counted in cycles, not seconds: a 0.5 s step at rate 2 on a 4 s clip adds 0.25.
  double to = from + std::min(kMaxCyclesPerFrame, step * rate / ClipLength(current_));
  // Stored before the events fire, so handlers read the new position and a Play made by one of
  // them is not overwritten afterwards.
  time_ = to;
  // Posed first, so an operation called by an event finds the body where the clip says
  // (a throw's hand at its release point).
  Pose();
  // Comparing the counter instead of current_ also catches a handler that restarts the same state.
  unsigned entered = entered_;
  FireEvents(from, to);
  // A handler that changed the state has had its say for this frame.
  if (entered_ == entered) TryTransitions(from, to);
}

// The span is half-open: an event exactly at `to` waits for the next call, whose `from` is that
// value, so it is neither lost nor fired twice.
void Animator::FireEvents(double from, double to) {
  if (to <= from) return;
  int c = states_[current_].clip;
  if (c < 0 || clips[c].events.empty()) return;
  unsigned entered = entered_;
  // Index the clip afresh after every call: a handler may edit the lists or change the state.
  auto eventAt = [&](std::size_t i) -> const AnimationEvent* {
    if (entered_ != entered || c >= static_cast<int>(clips.size()) || i >= clips[c].events.size())
      return nullptr;
    return &clips[c].events[i];
  };
  if (clips[c].loop) {
    // Cycle k's event sits at k + time; the previous cycle's may sit exactly at `from`.
    auto first = std::max(0LL, static_cast<long long>(std::floor(from)) - 1);
    auto last = static_cast<long long>(std::floor(to));
    // Cycles outside, events inside, keeps the order of time across a wrap. From 0.9 to 1.1, an
    // event at 0.95 fires with k = 0, then one at 0.05 with k = 1.
    for (long long k = first; k <= last; ++k) {
      for (std::size_t i = 0;; ++i) {
        const AnimationEvent* e = eventAt(i);
        if (!e) break;
        // Event times outside 0 to 1 are moved to the nearer end of the clip.
        double at = static_cast<double>(k) + std::clamp(e->time, 0.0f, 1.0f);
        if (at >= from && at < to) {
          // Copied because a handler may edit the clip's events, which would leave the pointer
          // dangling during delivery.
          AnimationEvent copy = *e;
          Deliver(copy);
        }
      }
      if (entered_ != entered) return;
    }
  } else {
    for (std::size_t i = 0;; ++i) {
      const AnimationEvent* e = eventAt(i);
      if (!e) break;
      double at = std::clamp(e->time, 0.0f, 1.0f);
      // An event at the very end needs its own test: going from 0.95 to exactly 1.0, the half-open
      // span would miss it. Requiring from < 1 keeps it from repeating while the position grows
      // past the end.
      bool passed = at < 1.0 ? (at >= from && at < to) : (from < 1.0 && to >= 1.0);
      if (passed) {
        AnimationEvent copy = *e;
        Deliver(copy);
      }
    }
  }
}

void Animator::Deliver(const AnimationEvent& e) {
  bool received = false;
  // The size is read again on each turn, so a handler added under this name during delivery is
  // called in the same pass.
  for (std::size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].name != e.function) continue;
    received = true;
    std::function<void()> fn = handlers_[i].fn;  // the handler may add or remove handlers
    // Caught for each recipient, so one failure does not keep the event from the rest. The event
    // still counts as received.
    try {
      fn();
    } catch (const std::exception& ex) {
      Log::Error("Animation event " + e.function + " failed: " + ex.what());
    }
  }
  if (Node* n = node()) {
    for (std::size_t i = 0; i < n->Components().size(); ++i) {
      Component* c = n->Components()[i].get();
      // Skipping itself matters because Play and SetTrigger are registered for this type; an event
      // with such a name would otherwise call back into this animator.
      if (c == this || c->IsDestroyed() || !c->enabled()) continue;
      try {
        if (auto* r = dynamic_cast<IAnimationEventReceiver*>(c)) {
          received = true;
          // The interface is given the event's name alone; the argument reaches registered
          // methods.
          r->OnAnimationEvent(e.function);
        } else if (const auto* m = ComponentRegistry::FindMethod(c->TypeName(), e.function)) {
          received = true;
          (*m)(c, e.argument);
        }
      } catch (const std::exception& ex) {
        Log::Error("Animation event " + e.function + " failed: " + ex.what());
      }
    }
  }
  if (!received) ReportOnce("nobody receives the animation event " + e.function);
}

// All conditions must hold, and an empty list holds, which leaves the decision to the exit time.
// EQUALS and NOT_EQUAL compare exactly, with no tolerance.
bool Animator::ConditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    float v = values_[c.parameter];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::IF:
        ok = v != 0.0f;
        break;
      case AnimatorConditionMode::IF_NOT:
        ok = v == 0.0f;
        break;
      case AnimatorConditionMode::GREATER:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::LESS:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::EQUALS:
        ok = v == c.threshold;
        break;
      case AnimatorConditionMode::NOT_EQUAL:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const Transition& t, double from, double to) const {
  if (!t.hasExitTime) return true;
  double e = t.exitTime;
  if (ClipLoops(current_) && e < 1.0) {
    // Every cycle passes the exit point once: the first k with k + e at or after `from`.
    double k = std::max(0.0, std::ceil(from - e));
    // True just in the frame that crosses the exit point. With e = 0.75, going from 1.7 to 1.8
    // gives k = 1 and 1.75 is crossed; from 1.8 to 1.9, k = 2 and 2.75 is not. Conditions that
    // come true later wait for the next cycle.
    return k + e < to;
  }
  // For clips that do not loop, and for exit times of 1 or more, the gate stays open once reached,
  // so conditions may come true at any later time.
  return to >= e;
}

bool Animator::TryTransitions(double from, double to) {
  for (int pass = 0; pass < 2; ++pass) {
    bool anyState = pass == 0;
    if (!anyState && IsInTransition()) break;
    for (const Transition& t : transitions_) {
      if (anyState ? t.from != -1 : t.from != current_) continue;
      // Without this an any-state transition whose conditions stay true would restart its target
      // over and over. A state's own transition back to itself is not held up here.
      if (anyState && t.to == current_ && !t.canTransitionToSelf) continue;
      if (!ExitTimeReached(t, from, to) || !ConditionsHold(t)) continue;
      // Uses up the triggers this transition tests; those tested by others that were passed over
      // stay set.
      for (const Condition& c : t.conditions) {
        if (types_[c.parameter] == AnimatorParameterType::TRIGGER) values_[c.parameter] = 0.0f;
      }
      Enter(t.to, t.offset, t.duration);
      return true;
    }
  }
  return false;
}

void Animator::Enter(int state, float normalizedTime, float fade) {
  // The hold must come before the first pose of the new state. Advance poses ahead of its
  // transitions, so what is held there is this frame's pose. Without a fade there is nothing to
  // blend from.
  if (poser_ && fade > 0.0f) poser_->HoldPose();
  current_ = state;
  time_ = std::max(0.0f, normalizedTime);
  // A fade of 0 also ends one that is still running.
  fadeDuration_ = std::max(0.0f, fade);
  fadeElapsed_ = 0.0f;
  ++entered_;
}

// During a fade the held pose gets what the state's clip lacks: at progress 0.25 the weights are
// 0.75 and 0.25. Otherwise the state's sample stands alone with weight 1.
void Animator::Pose() {
  if (!poser_ || current_ < 0) return;
  const State& s = states_[current_];
  AnimationSample samples[2];
  int n = 0;
  float w = TransitionProgress();
  if (w < 1.0f) {
    samples[n].clip = AnimationSample::kHeldPose;
    samples[n].normalizedTime = 0.0f;
    samples[n].weight = 1.0f - w;
    ++n;
  }
  samples[n].clip = s.clip;
  // Not wrapped, and it keeps growing on clips that do not loop, so the poser must cope with
  // values above 1.
  samples[n].normalizedTime = static_cast<float>(time_);
  samples[n].weight = w;
  samples[n].mirror = s.mirrorParameter >= 0 && values_[s.mirrorParameter] != 0.0f;
  ++n;
  // The samples live on this stack frame, so the span must not be kept after the call.
  poser_->ApplyPose(*this, std::span<const AnimationSample>(samples, static_cast<std::size_t>(n)));
}

int Animator::FindState(std::string_view name) const {
  // Searches the names of the last Rebuild, so callers run EnsureBuilt first to see newly added
  // states.
  for (std::size_t i = 0; i < builtStates_.size(); ++i) {
    if (builtStates_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  EnsureBuilt();
  int s = FindState(state);
  if (s < 0) {
    ReportOnce("there is no state " + std::string(state) + " to play");
    return;
  }
  // Naming the state already playing restarts it. An unknown name has returned above with playback
  // untouched.
  Enter(s, normalizedTime, 0.0f);
}

void Animator::CrossFade(std::string_view state, float duration, float normalizedTime) {
  EnsureBuilt();
  int s = FindState(state);
  if (s < 0) {
    ReportOnce("there is no state " + std::string(state) + " to fade into");
    return;
  }
  // With a duration of 0 or less this acts as Play does.
  Enter(s, normalizedTime, duration);
}

// Parameters.

int Animator::ParameterId(std::string_view name) const {
  EnsureBuilt();
  for (std::size_t i = 0; i < builtParameters_.size(); ++i) {
    if (builtParameters_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool Animator::HasParameter(std::string_view name) const { return ParameterId(name) >= 0; }

int Animator::CheckedParameter(std::string_view name, AnimatorParameterType a,
                               AnimatorParameterType b) const {
  // Gives the index when the kind is either of the two accepted, else reports and gives -1.
  // Callers that accept one kind pass it twice.
  int id = ParameterId(name);
  if (id < 0) {
    ReportOnce("there is no parameter " + std::string(name));
    return -1;
  }
  if (types_[id] != a && types_[id] != b) {
    ReportOnce("the parameter " + std::string(name) + " is a " + EnumName(types_[id]) + ", not a " +
               EnumName(a));
    return -1;
  }
  return id;
}

void Animator::SetBool(std::string_view name, bool value) {
  int id = CheckedParameter(name, AnimatorParameterType::BOOL, AnimatorParameterType::BOOL);
  if (id >= 0) values_[id] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  // Triggers can be read too, which tells whether one is still waiting to be used.
  int id = CheckedParameter(name, AnimatorParameterType::BOOL, AnimatorParameterType::TRIGGER);
  return id >= 0 && values_[id] != 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  int id = CheckedParameter(name, AnimatorParameterType::TRIGGER, AnimatorParameterType::TRIGGER);
  // A flag, not a count: setting it twice before a transition uses it has the effect of one.
  if (id >= 0) values_[id] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  int id = CheckedParameter(name, AnimatorParameterType::TRIGGER, AnimatorParameterType::TRIGGER);
  if (id >= 0) values_[id] = 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  int id = CheckedParameter(name, AnimatorParameterType::FLOAT, AnimatorParameterType::FLOAT);
  if (id >= 0) values_[id] = value;
}

float Animator::GetFloat(std::string_view name) const {
  int id = CheckedParameter(name, AnimatorParameterType::FLOAT, AnimatorParameterType::FLOAT);
  return id >= 0 ? values_[id] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  int id = CheckedParameter(name, AnimatorParameterType::INT, AnimatorParameterType::INT);
  // Stored as float, which holds whole numbers exactly up to 16777216 either side of zero.
  if (id >= 0) values_[id] = static_cast<float>(value);
}

int Animator::GetInteger(std::string_view name) const {
  int id = CheckedParameter(name, AnimatorParameterType::INT, AnimatorParameterType::INT);
  return id >= 0 ? static_cast<int>(values_[id]) : 0;
}

void Animator::SetBool(int id, bool value) {
  EnsureBuilt();
  // The calls by number ignore a bad index or kind without a report, so the -1 from ParameterId
  // can be passed straight in. Triggers are not accepted here.
  if (id >= 0 && id < static_cast<int>(values_.size()) && types_[id] == AnimatorParameterType::BOOL) {
    values_[id] = value ? 1.0f : 0.0f;
  }
}

bool Animator::GetBool(int id) const {
  EnsureBuilt();
  return id >= 0 && id < static_cast<int>(values_.size()) && values_[id] != 0.0f;
}

void Animator::SetFloat(int id, float value) {
  EnsureBuilt();
  if (id >= 0 && id < static_cast<int>(values_.size()) && types_[id] == AnimatorParameterType::FLOAT) {
    values_[id] = value;
  }
}

float Animator::GetFloat(int id) const {
  EnsureBuilt();
  // Reads any kind of parameter: a flag comes back as 0 or 1, an integer as its value.
  return id >= 0 && id < static_cast<int>(values_.size()) ? values_[id] : 0.0f;
}

// Event handlers.

int Animator::AddEventHandler(const std::string& name, std::function<void()> fn) {
  handlers_.push_back({nextHandlerId_, name, std::move(fn)});
  // Numbers count up from 1 and are not reused, so an old number cannot remove a newer handler.
  return nextHandlerId_++;
}

void Animator::RemoveEventHandler(int id) {
  std::erase_if(handlers_, [&](const Handler& h) { return h.id == id; });
}

}  // namespace ib
