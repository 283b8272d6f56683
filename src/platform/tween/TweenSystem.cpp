/*
 * Moves tweens along once a frame and writes their values to nodes or caller-given setters. Tweens
 * live in reusable slots; a handle names a slot and a serial, and counts only while both match.
 * Advance steps the top-level tweens, Step turns frame time into a position, PosAt splits that
 * into loop and progress, and MoveTo either renders the value or walks a sequence's timeline,
 * which drives its entries through GotoNested. Ending a tween only marks it killed; its slot is
 * freed after the pass, so references stay usable while callbacks run.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <numbers>
#include <type_traits>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Plugins.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace ib {

using namespace tweening;

namespace {

// Frame times add up in floats: a tween this close to its end is at its end.
constexpr double kEps = 1e-6;
// Swings of one shake or punch at most; a longer one swings more slowly instead of building a
// path without end.
constexpr int kMaxSwings = 4096;

// Vibrato counts swings per second: 10 over 0.5 s gives 5. The caller's least keeps very short
// tweens from having no swing at all.
int Swings(const TweenData& t, int least) {
  const double n = std::round(static_cast<double>(t.vibrato) * t.duration);
  return static_cast<int>(std::clamp(n, static_cast<double>(least), static_cast<double>(kMaxSwings)));
}

// Incremented before use, so the first serial is 1 and 0 stays free to mean an empty handle or
// slot. It is shared by all systems, so a handle from an earlier system cannot match a tween of a
// later one.
std::uint64_t g_nextSerial = 0;
TweenSystem* g_cachedSystem = nullptr;
Engine* g_cachedEngine = nullptr;

// Needs plugLife set and its object alive; callers check TargetAlive before they get here.
Node* PlugNode(const TweenData& t) { return static_cast<Node*>(t.plugLife->object); }

bool IsRotationPlug(Plug p) { return p == Plug::Rotation || p == Plug::LocalRotation; }

glm::vec3 NodeVector(const Node* n, Plug p) {
  switch (p) {
    case Plug::Position:
      return n->Position();
    case Plug::LocalPosition:
      return n->LocalPosition();
    case Plug::LocalScale:
      return n->LocalScale();
    default:
      return glm::vec3(0.0f);
  }
}

void SetNodeVector(Node* n, Plug p, const glm::vec3& v) {
  switch (p) {
    case Plug::Position:
      n->SetPosition(v);
      break;
    case Plug::LocalPosition:
      n->SetLocalPosition(v);
      break;
    case Plug::LocalScale:
      n->SetLocalScale(v);
      break;
    default:
      break;
  }
}

// Values of every vector shape travel as a vec4 with unused components at zero, so start, change
// and end need one set of arithmetic.
template <class T>
glm::vec4 ToVec4(const T& v) {
  if constexpr (std::is_same_v<T, float>) {
    return {v, 0.0f, 0.0f, 0.0f};
  } else if constexpr (std::is_same_v<T, glm::vec2>) {
    return {v, 0.0f, 0.0f};
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    return {v, 0.0f};
  } else {
    return v;
  }
}

template <class T>
T FromVec4(const glm::vec4& v) {
  if constexpr (std::is_same_v<T, float>) {
    return v.x;
  } else if constexpr (std::is_same_v<T, glm::vec2>) {
    return glm::vec2(v);
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    return glm::vec3(v);
  } else {
    return v;
  }
}

// Reads the current value into a vec4. A single-axis tween keeps its component in x whichever axis
// it drives, and WriteVector puts it back the same way.
glm::vec4 ReadVector(const TweenData& t) {
  if (t.plug == Plug::Custom) {
    return std::visit(
        [](const auto& a) -> glm::vec4 {
          using A = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<A, std::monostate> || std::is_same_v<A, Access<glm::quat>>) {
            return glm::vec4(0.0f);
          } else {
            return a.get ? ToVec4(a.get()) : glm::vec4(0.0f);
          }
        },
        t.access);
  }
  glm::vec3 v = NodeVector(PlugNode(t), t.plug);
  if (t.axis >= 0) return {v[t.axis], 0.0f, 0.0f, 0.0f};
  return {v, 0.0f};
}

void WriteVector(TweenData& t, const glm::vec4& v) {
  if (t.plug == Plug::Custom) {
    std::visit(
        [&v](auto& a) {
          using A = std::decay_t<decltype(a)>;
          if constexpr (!std::is_same_v<A, std::monostate> && !std::is_same_v<A, Access<glm::quat>>) {
            using T = std::decay_t<decltype(a.get())>;
            if (a.set) a.set(FromVec4<T>(v));
          }
        },
        t.access);
    return;
  }
  Node* n = PlugNode(t);
  if (t.axis >= 0) {
    // Reads the whole vector again on each write and replaces one component, so tweens on X and Y
    // of the same node can run together without undoing each other.
    glm::vec3 p = NodeVector(n, t.plug);
    p[t.axis] = v.x;
    SetNodeVector(n, t.plug, p);
  } else {
    SetNodeVector(n, t.plug, glm::vec3(v));
  }
}

glm::quat ReadRotation(const TweenData& t) {
  switch (t.plug) {
    case Plug::Rotation:
      return PlugNode(t)->Rotation();
    case Plug::LocalRotation:
      return PlugNode(t)->LocalRotation();
    case Plug::Custom:
      if (auto* a = std::get_if<Access<glm::quat>>(&t.access); a && a->get) return a->get();
      return glm::quat(1, 0, 0, 0);
    default:
      return glm::quat(1, 0, 0, 0);
  }
}

void WriteRotation(TweenData& t, const glm::quat& q) {
  switch (t.plug) {
    case Plug::Rotation:
      PlugNode(t)->SetRotation(q);
      break;
    case Plug::LocalRotation:
      PlugNode(t)->SetLocalRotation(q);
      break;
    case Plug::Custom:
      if (auto* a = std::get_if<Access<glm::quat>>(&t.access); a && a->set) a->set(q);
      break;
    default:
      break;
  }
}

// Built-in easings are pinned to exactly 0 and 1 at the ends, which Render compares against to use
// the exact end values. A curve is asked at its ends too, so it decides where it starts and
// finishes.
float Eased(const TweenData& t, float x) {
  if (t.useCurve) return t.curve.EvaluateProgress(x);
  if (x <= 0.0f) return 0.0f;
  if (x >= 1.0f) return 1.0f;
  return EaseValue(t.ease, x, t.overshoot, t.amplitude, t.period);
}

// The turn of one whole loop, taken k times (incremental rotation loops).
glm::quat RepeatTurn(const TweenData& t, float k) {
  glm::quat delta = t.endQ * glm::inverse(t.startQ);
  // q and -q are the same orientation. Taking the one with w at or above zero keeps the angle
  // within half a turn, so repeated loops turn the same short way as the slerp inside a loop.
  if (delta.w < 0.0f) delta = -delta;
  float angle = glm::angle(delta);
  // A turn this small has no dependable axis, so it counts as no turn.
  if (angle < 1e-6f) return glm::quat(1, 0, 0, 0);
  return glm::angleAxis(angle * k, glm::axis(delta));
}

// An even height plus an even angle around the axis spreads directions evenly over the sphere. The
// max keeps rounding from giving sqrt a negative number.
glm::vec3 RandomUnit() {
  float z = Random::Range(-1.0f, 1.0f);
  float a = Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

// A shake: each swing goes roughly against the last one, turned by up to `randomness` degrees,
// within the axes the strength names (one axis: back and forth; two: in their plane).
void BuildShake(TweenData& t) {
  // An axis with zero strength is left out of the direction choice. With all three at zero no
  // branch below applies, dir stays zero and the path is flat.
  const glm::vec3 strength(t.given);
  const int count = Swings(t, 2);
  const float r = std::clamp(t.randomness, 0.0f, 180.0f);
  int axes[3];
  int dims = 0;
  for (int i = 0; i < 3; ++i) {
    if (strength[i] != 0.0f) axes[dims++] = i;
  }
  t.path.clear();
  t.path.reserve(static_cast<std::size_t>(count) + 2);
  // The path begins and ends at zero with the swings in between, so the value leaves from its
  // start and comes back to it.
  t.path.emplace_back(0.0f);
  glm::vec3 dir(0.0f);
  float angle = 0.0f;
  for (int i = 0; i < count; ++i) {
    // With 5 swings the fade gives 1, 0.8, 0.6, 0.4, 0.2; the closing zero point finishes it.
    const float amp = t.fadeOut ? static_cast<float>(count - i) / static_cast<float>(count) : 1.0f;
    if (dims == 1) {
      float sign = i == 0 ? (Random::Chance(0.5f) ? 1.0f : -1.0f) : (dir[axes[0]] > 0.0f ? -1.0f : 1.0f);
      dir = glm::vec3(0.0f);
      // On one axis randomness can't turn the direction, so it varies the length instead: 90
      // degrees gives between half and full strength, 0 gives full strength each time.
      dir[axes[0]] = sign * Random::Range(1.0f - r / 180.0f, 1.0f);
    } else if (dims == 2) {
      angle = i == 0 ? Random::Range(0.0f, 360.0f) : angle + 180.0f + Random::Range(-r, r);
      dir = glm::vec3(0.0f);
      dir[axes[0]] = std::cos(glm::radians(angle));
      dir[axes[1]] = std::sin(glm::radians(angle));
    } else if (dims == 3) {
      if (i == 0) {
        dir = RandomUnit();
      } else {
        // The opposite of the last swing is turned about an axis at right angles to it, so the
        // random angle is the full deviation. If the random vector is nearly parallel the cross
        // product vanishes; Y is tried next, and X serves when the swing itself lies along Y.
        glm::vec3 back = -dir;
        glm::vec3 axis = glm::cross(back, RandomUnit());
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::cross(back, glm::vec3(0, 1, 0));
        if (glm::dot(axis, axis) < 1e-8f) axis = glm::vec3(1, 0, 0);
        dir = glm::angleAxis(glm::radians(Random::Range(-r, r)), glm::normalize(axis)) * back;
      }
    }
    t.path.push_back(dir * strength * amp);
  }
  t.path.emplace_back(0.0f);
}

// A punch: out to the push, then swings through the start that shrink to nothing; elasticity
// says how far each swing goes past the start (0: never, 1: as far as it went out).
void BuildPunch(TweenData& t) {
  const glm::vec3 push(t.given);
  const int count = Swings(t, 1);
  const float elasticity = std::clamp(t.elasticity, 0.0f, 1.0f);
  t.path.clear();
  t.path.reserve(static_cast<std::size_t>(count) + 2);
  t.path.emplace_back(0.0f);
  t.path.push_back(push);
  for (int i = 1; i < count; ++i) {
    const float amp = static_cast<float>(count - i) / static_cast<float>(count);
    // With 5 swings, a push of 1 and elasticity 1 the path is 0, 1, -0.8, 0.6, -0.4, 0.2, 0.
    // Elasticity scales only the odd points, those beyond the start.
    t.path.push_back(push * amp * ((i & 1) ? -elasticity : 1.0f));
  }
  t.path.emplace_back(0.0f);
}

// Linear interpolation over equally spaced points: with 7 points, 0.5 lands on point 3. The index
// stops at the last segment, so 1 gives the final point without reading past the end.
glm::vec3 PathAt(const std::vector<glm::vec3>& path, float e) {
  if (path.size() < 2) return glm::vec3(0.0f);
  const float s = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(path.size() - 1);
  const std::size_t i = std::min(static_cast<std::size_t>(s), path.size() - 2);
  return glm::mix(path[i], path[i + 1], s - static_cast<float>(i));
}

// Runs a callback that fires once, moved out first so it may set callbacks on its own tween.
void FireOnce(std::function<void()>& callback) {
  if (!callback) return;
  auto cb = std::move(callback);
  // A moved-from std::function is not guaranteed to be empty, so it is cleared by hand. This must
  // come before the call, or it would wipe a callback set from inside.
  callback = nullptr;
  cb();
}

// Back to a free slot, keeping the memory of its lists for the next tween.
void ResetSlot(TweenData& t) {
  auto path = std::move(t.path);
  auto items = std::move(t.items);
  auto points = std::move(t.curve.points);
  auto tangents = std::move(t.curve.tangents);
  path.clear();
  items.clear();
  points.clear();
  tangents.clear();
  // The fresh record has serial 0, which makes Resolve turn down old handles. It also drops the
  // callbacks with whatever they captured.
  t = TweenData{};
  t.path = std::move(path);
  t.items = std::move(items);
  t.curve.points = std::move(points);
  t.curve.tangents = std::move(tangents);
}

}  // namespace

TweenSystem::TweenSystem() = default;

// Forgets the cached pointer, so Current() cannot hand out a destroyed system.
TweenSystem::~TweenSystem() {
  if (g_cachedSystem == this) {
    g_cachedSystem = nullptr;
    g_cachedEngine = nullptr;
  }
}

// Looks the system up again when the running engine changes or nothing is cached. Returns null
// when no engine runs.
TweenSystem* TweenSystem::Current() {
  Engine* e = Engine::Running();
  if (!e) return nullptr;
  if (e != g_cachedEngine || !g_cachedSystem) {
    g_cachedEngine = e;
    g_cachedSystem = e->GetSystem<TweenSystem>();
  }
  return g_cachedSystem;
}

void TweenSystem::OnTweens() {
  const Clock& clock = engine()->clock();
  Advance(clock.deltaTime, clock.unscaledDeltaTime);
}

// Takes the slot freed last, or grows the list. During Advance the new tween goes to pending_,
// which is why one made by a callback first moves in the next frame. The caller fills in the rest
// through out.
std::uint32_t TweenSystem::Create(TweenKind kind, Object* target, Data*& out) {
  std::uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Data& t = slots_[slot];
  t.serial = ++g_nextSerial;
  t.kind = kind;
  t.ease = (kind == TweenKind::Shake || kind == TweenKind::Punch) ? Ease::Linear : defaultEase;
  if (target) {
    t.life = target->Life();
    t.key = KeyOf(target);
  }
  (updating_ ? pending_ : active_).push_back(slot);
  out = &t;
  return slot;
}

TweenSystem::Data* TweenSystem::Resolve(std::uint32_t slot, std::uint64_t serial) {
  // Serial 0 is refused first: an empty handle names slot 0 and would otherwise match that slot
  // while it is free.
  if (serial == 0 || slot >= slots_.size()) return nullptr;
  Data& t = slots_[slot];
  return t.serial == serial ? &t : nullptr;
}

// Steps first and cleans up afterwards. Callbacks during the pass may kill or create tweens, but
// no slot is freed or reused until the loop is over.
void TweenSystem::Advance(float deltaTime, float unscaledDeltaTime) {
  updating_ = true;
  // Tweens made by callbacks wait in pending_, so this list stays as it is during the pass.
  for (std::size_t i = 0; i < active_.size(); ++i) {
    Data& t = slots_[active_[i]];
    // Nested tweens are skipped because their sequence moves them; stepping them here too would
    // advance them twice.
    if (t.serial == 0 || t.killed || t.nested) continue;
    Step(t, t.unscaled ? unscaledDeltaTime : deltaTime);
  }
  updating_ = false;

  // Packs the surviving slots to the front in their old order. A sequence may release a child
  // whose entry comes later in this list; that entry then shows serial 0 and is dropped.
  std::size_t w = 0;
  for (std::uint32_t slot : active_) {
    Data& t = slots_[slot];
    if (t.serial == 0 || t.nested) continue;  // freed, or taken into a sequence
    if (t.killed) {
      Release(slot);
      continue;
    }
    active_[w++] = slot;
  }
  active_.resize(w);
  for (std::uint32_t slot : pending_) {
    Data& t = slots_[slot];
    if (t.serial == 0 || t.nested) continue;
    if (t.killed) {
      Release(slot);
      continue;
    }
    active_.push_back(slot);
  }
  pending_.clear();
}

void TweenSystem::Release(std::uint32_t slot) {
  Data& t = slots_[slot];
  // A slot may be reached twice, and pushing it to free_ twice would give two tweens the same
  // slot.
  if (t.serial == 0) return;
  if (t.kind == TweenKind::Sequence) {
    // Entries have no other owner once nested, so they are freed with the sequence, before
    // ResetSlot empties the list that names them.
    for (const SequenceItem& it : t.items) {
      if (it.slot != kNoSlot) Release(it.slot);
    }
  }
  ResetSlot(t);
  free_.push_back(slot);
}

// One frame of a top-level tween: delay, start, move, callbacks, end. Any callback may kill the
// tween, so killed is tested after each one before going on.
void TweenSystem::Step(Data& t, float dt) {
  if (!TargetAlive(t)) {
    t.killed = true;  // quietly: its callbacks would touch the target
    return;
  }
  if (t.paused) return;
  double step = dt;
  if (!t.delayDone) {
    t.delayElapsed += step;
    if (t.delayElapsed + kEps < t.delay) return;
    // Time left over from the delay is played at once: with a 0.1 s delay and frames of 0.016 s,
    // the seventh frame reaches 0.112 and moves the tween by 0.012.
    step = std::max(0.0, t.delayElapsed - t.delay);
    t.delayDone = true;
  }
  if (!t.started) Startup(t);
  if (!t.startFired) {
    t.startFired = true;
    FireOnce(t.onStart);
    if (t.killed) return;
  }
  double p = t.position + step;
  bool done = false;
  if (t.Finite() && p >= t.Total() - kEps) {
    p = t.Total();
    done = true;
  }
  t.position = p;
  MoveTo(t, PosAt(t, p), false);
  if (t.killed) return;
  if (t.onUpdate) {
    t.onUpdate();
    if (t.killed) return;
  }
  if (done) {
    // Set before the callback, so a Complete() from inside OnComplete returns at once instead of
    // completing again.
    t.completed = true;
    FireOnce(t.onComplete);
    // If OnComplete killed the tween, Kill has already run OnKill.
    if (!t.killed) {
      t.killed = true;
      FireOnce(t.onKill);
    }
  }
}

// Reads the start values and works out the end and the change, once. The started flag makes later
// calls do nothing, so values captured early by StartNow are kept.
void TweenSystem::Startup(Data& t) {
  if (t.started) return;
  t.started = true;
  if (t.loops < 0 && t.duration <= 0.0f) t.loops = 1;  // an endless loop of nothing
  if (!TargetAlive(t)) return;
  switch (t.kind) {
    case TweenKind::Value:
      if (t.type == ValueType::Quat) {
        glm::quat cur = ReadRotation(t);
        // Multiplying on the left turns about the parent's axes, from the present orientation.
        glm::quat target = t.relative ? t.givenQ * cur : t.givenQ;
        t.startQ = t.from ? target : cur;
        t.endQ = t.from ? cur : target;
      } else if (t.type == ValueType::Euler) {
        glm::quat cur = ReadRotation(t);
        glm::vec3 s(0.0f);
        glm::vec3 e(t.given);
        if (t.relative || t.rotateMode == RotateMode::WorldAxisAdd ||
            t.rotateMode == RotateMode::LocalAxisAdd) {
          // The angles then run from zero and are applied on top of the current rotation. An
          // absolute tween below starts from the identity and carries the current angles in its
          // start value instead.
          t.baseQ = cur;
        } else {
          t.baseQ = glm::quat(1, 0, 0, 0);
          s = glm::degrees(glm::eulerAngles(cur));
        }
        if (t.from) std::swap(s, e);
        t.start = glm::vec4(s, 0.0f);
        t.end = glm::vec4(e, 0.0f);
        t.change = t.end - t.start;
      } else {
        glm::vec4 cur = ReadVector(t);
        glm::vec4 target = t.relative ? cur + t.given : t.given;
        t.start = t.from ? target : cur;
        t.end = t.from ? cur : target;
        t.change = t.end - t.start;
      }
      break;
    case TweenKind::Jump: {
      glm::vec4 cur = ReadVector(t);
      t.start = cur;
      t.end = t.relative ? cur + t.given : t.given;
      t.change = t.end - t.start;
      break;
    }
    case TweenKind::Shake:
    case TweenKind::Punch:
      if (IsRotationPlug(t.plug)) {
        t.startQ = ReadRotation(t);
      } else {
        t.start = ReadVector(t);
      }
      if (t.kind == TweenKind::Shake) {
        BuildShake(t);
      } else {
        BuildPunch(t);
      }
      break;
    case TweenKind::Sequence:
      // In timeline order, so a long frame that passes several entries runs them in order.
      // Entries come mostly in order: a stable insertion sort, without a scratch buffer.
      for (std::size_t i = 1; i < t.items.size(); ++i) {
        // The strict comparison leaves entries with equal times in the order they were added.
        for (std::size_t j = i; j > 0 && t.items[j - 1].at > t.items[j].at; --j)
          std::swap(t.items[j - 1], t.items[j]);
      }
      break;
    case TweenKind::Interval:
      break;
  }
}

// Starts the tween and shows its first value without waiting for the delay. It sets neither at nor
// rendered, so the first MoveTo still counts as the first.
void TweenSystem::StartNow(Data& t) {
  Startup(t);
  Render(t, LoopPos{});
}

// Splits seconds into loop and progress. With a duration of 0.5 and 3 loops, 0.7 gives loop 1 at
// 0.4; 1.0 gives loop 2 at 0, the start of the next loop; 1.5 gives loop 2 at 1, so the tween ends
// on its last loop. With no duration it is at the end of its last loop at once.
LoopPos TweenSystem::PosAt(const Data& t, double position) const {
  LoopPos r;
  if (t.duration <= 0.0f) {
    r.k = t.loops > 0 ? t.loops - 1 : 0;
    r.u = 1.0;
    return r;
  }
  const double q = position / t.duration;
  const double k = std::floor(q);
  if (t.Finite() && k >= t.loops) {
    r.k = t.loops - 1;
    r.u = 1.0;
  } else {
    r.k = static_cast<std::int64_t>(k);
    r.u = q - k;
  }
  return r;
}

void TweenSystem::Render(Data& t, LoopPos p) {
  if (t.kind == TweenKind::Sequence || t.kind == TweenKind::Interval || !TargetAlive(t)) return;
  // Odd loops of a yoyo run backwards, so the easing is mirrored as well.
  const bool back = t.loopType == LoopType::Yoyo && (p.k & 1);
  const float x = static_cast<float>(back ? 1.0 - p.u : p.u);
  const float e = Eased(t, x);
  const float inc = t.loopType == LoopType::Incremental ? static_cast<float>(p.k) : 0.0f;
  switch (t.kind) {
    case TweenKind::Value:
      if (t.type == ValueType::Quat) {
        glm::quat q = e == 0.0f   ? t.startQ
                      : e == 1.0f ? t.endQ
                                  : glm::normalize(glm::slerp(t.startQ, t.endQ, e));
        if (inc > 0.0f) q = RepeatTurn(t, inc) * q;
        WriteRotation(t, q);
      } else if (t.type == ValueType::Euler) {
        // Whole loops are added to the angles before they become a rotation, so turns beyond 360
        // degrees are kept. Base times turn uses the node's own axes, turn times base the
        // parent's.
        glm::quat q(glm::radians(glm::vec3(t.start) + glm::vec3(t.change) * (inc + e)));
        WriteRotation(t, t.rotateMode == RotateMode::LocalAxisAdd ? t.baseQ * q : q * t.baseQ);
      } else {
        // The exact ends, so a finished tween rests precisely on its value.
        glm::vec4 v = e == 0.0f ? t.start : e == 1.0f ? t.end : t.start + t.change * e;
        // From 0 to 2, halfway through loop 2, the value is 1 plus two whole changes of 2, which
        // is 5.
        if (inc > 0.0f) v += t.change * inc;
        WriteVector(t, v);
      }
      break;
    case TweenKind::Jump: {
      glm::vec4 v = e == 1.0f ? t.end : t.start + t.change * e;
      if (inc > 0.0f) v += t.change * inc;
      float hop = 0.0f;
      if (e > 0.0f && e < 1.0f) {
        // The fraction of the current hop: with 2 jumps, 0.25 of the way is 0.5 of the first hop,
        // where the parabola gives the full jump power.
        float f = e * static_cast<float>(t.jumpCount);
        f -= std::floor(f);
        hop = 4.0f * f * (1.0f - f) * t.jumpPower;  // a parabola that peaks at the jump power
      }
      WriteVector(t, v + glm::vec4(t.up * hop, 0.0f));
      break;
    }
    case TweenKind::Shake:
    case TweenKind::Punch: {
      const glm::vec3 offset = PathAt(t.path, e);
      if (IsRotationPlug(t.plug)) {
        // On the right side the offset turns about the node's own axes. It is taken from startQ
        // each frame, so errors don't add up.
        WriteRotation(t, t.startQ * glm::quat(glm::radians(offset)));
      } else {
        WriteVector(t, t.start + glm::vec4(offset, 0.0f));
      }
      break;
    }
    case TweenKind::Sequence:
    case TweenKind::Interval:
      break;
  }
}

// Moves a tween to a place and reports the loops finished on the way. quiet places values without
// running callbacks.
void TweenSystem::MoveTo(Data& t, LoopPos to, bool quiet) {
  const LoopPos from = t.at;
  const bool first = !t.rendered;
  t.at = to;
  if (t.kind == TweenKind::Sequence) {
    MoveSequence(t, from, first, to, quiet);
    return;
  }
  t.rendered = true;
  Render(t, to);
  if (quiet || !t.onStepComplete) return;
  // The end of loop 1 and the start of loop 2 both count as 2 loops done, so a boundary is
  // reported once. A long frame that crosses three boundaries makes three calls, and a move
  // backwards makes none.
  auto loopsDone = [](LoopPos p) { return p.k + (p.u >= 1.0 ? 1 : 0); };
  for (std::int64_t n = loopsDone(to) - (first ? 0 : loopsDone(from)); n > 0; --n) {
    t.onStepComplete();
    if (t.killed) return;
  }
}

// Breaks a move over several loops into stretches of timeline seconds for RenderRange. With a
// length of 1, going from 0.9 of loop 0 to 0.2 of loop 1 plays 0.9 to 1 and then, in a yoyo, 1 to
// 0.8; a Restart rewinds quietly to 0 and plays up to 0.2.
void TweenSystem::MoveSequence(Data& s, LoopPos from, bool first, LoopPos to, bool quiet) {
  const double d = s.duration;
  const bool yoyo = s.loopType == LoopType::Yoyo;
  auto backward = [&](std::int64_t k) { return yoyo && (k & 1); };
  auto local = [&](double u, bool back) { return back ? d * (1.0 - u) : d * u; };
  s.rendered = true;
  if (first || static_cast<double>(to.k) + to.u >= static_cast<double>(from.k) + from.u) {
    for (std::int64_t k = from.k; k <= to.k; ++k) {
      const bool back = backward(k);
      double a;
      if (k == from.k) {
        a = first ? -1.0 : local(from.u, back);  // -1: calls placed at 0 run too
      } else if (yoyo) {
        a = back ? d : 0.0;
      } else {
        RenderRange(s, d, 0.0, true);  // a new loop: everything back to its start
        if (s.killed) return;
        a = -1.0;
      }
      const double b = k == to.k ? local(to.u, back) : (back ? 0.0 : d);
      RenderRange(s, a, b, quiet);
      if (s.killed) return;
      // A loop ends when the move leaves it or reaches 1, unless the previous move already rested
      // at its end and reported it.
      const bool ended = (k < to.k || to.u >= 1.0) && !(k == from.k && !first && from.u >= 1.0);
      if (ended && !quiet && s.onStepComplete) {
        s.onStepComplete();
        if (s.killed) return;
      }
    }
  } else {
    // Backwards (a sequence inside a yoyo): the same walk the other way, without loop calls.
    for (std::int64_t k = from.k; k >= to.k; --k) {
      const bool back = backward(k);
      double a;
      if (k == from.k) {
        a = local(from.u, back);
      } else if (yoyo) {
        // The previous loop is entered at its end, which is time 0 for a loop that itself runs
        // backwards.
        a = back ? 0.0 : d;
      } else {
        RenderRange(s, -1.0, d, true);  // into the previous loop at its end
        if (s.killed) return;
        a = d;
      }
      const double b = k == to.k ? local(to.u, back) : (back ? d : 0.0);
      RenderRange(s, a, b, quiet);
      if (s.killed) return;
    }
  }
}

// Plays the timeline from a to b. Going back visits entries in reverse, so when several tweens
// write one value the earliest has the last word, and a rewind lands on its start.
void TweenSystem::RenderRange(Data& s, double a, double b, bool quiet) {
  const std::size_t n = s.items.size();
  if (b >= a) {
    for (std::size_t i = 0; i < n; ++i) {
      SequenceItem& it = s.items[i];
      if (it.slot == kNoSlot) {
        // A call at a belongs to the stretch that ended there: a call at 0.5 runs for 0.3 to 0.5
        // and not again for 0.5 to 0.6.
        if (!quiet && it.callback && a < it.at && it.at <= b) {
          it.callback();
          if (s.killed) return;
        }
        continue;
      }
      const double st = it.at;
      const double en = it.at + it.span;
      if (st > b || en < a) continue;
      Data& c = slots_[it.slot];
      if (a >= en && c.completed) continue;  // already resting at its end
      // The clamp sends a tween that was passed over completely to its end: one of 0.2 s placed at
      // 0.3 gets 0.2 when the timeline jumps from 0.1 to 0.9.
      GotoNested(c, std::min(b - st, it.span), quiet);
      if (s.killed) return;
    }
  } else {
    for (std::size_t i = n; i-- > 0;) {
      SequenceItem& it = s.items[i];
      if (it.slot == kNoSlot) {
        // Half-open both ways, so a call at a yoyo's turning point runs once.
        if (!quiet && it.callback && b <= it.at && it.at < a) {
          it.callback();
          if (s.killed) return;
        }
        continue;
      }
      const double st = it.at;
      const double en = it.at + it.span;
      if (st > a || en < b) continue;
      GotoNested(slots_[it.slot], std::max(b - st, 0.0), quiet);
      if (s.killed) return;
    }
  }
}

// Places an entry at a time counted from its spot on the timeline, its own delay included. Works
// in both directions, and a dead or muted entry is passed over.
void TweenSystem::GotoNested(Data& c, double localTime, bool quiet) {
  if (c.killed || !TargetAlive(c)) return;
  double p = localTime - c.delay;
  if (p < 0.0) {
    if (!c.started) return;  // not reached yet
    // The timeline has gone back into the delay, so a tween that had started rests at its start
    // value.
    p = 0.0;
  }
  if (!c.started) Startup(c);
  // A quiet move leaves startFired unset, so OnStart still runs on the first pass that isn't
  // quiet.
  if (!c.startFired && !quiet) {
    c.startFired = true;
    FireOnce(c.onStart);
    if (c.killed) return;
  }
  const double total = c.Total();
  const bool done = p >= total - kEps;
  if (done) p = total;
  c.position = p;
  MoveTo(c, PosAt(c, p), quiet);
  const bool wasCompleted = c.completed;
  // Going back clears the flag, which lets the next forward pass complete the tween again.
  // RenderRange also reads it to leave finished entries alone.
  c.completed = done;
  if (quiet || c.killed) return;
  if (c.onUpdate) {
    c.onUpdate();
    if (c.killed) return;
  }
  // Inside a looping sequence a tween completes once per pass of the timeline.
  if (done && !wasCompleted && c.onComplete) c.onComplete();
}

// Skips any remaining delay but still runs OnStart first if it hasn't run. Entries of a sequence
// are left alone, since their timeline decides where they stand.
void TweenSystem::Complete(Data& t) {
  if (t.killed || t.nested || t.completed) return;
  if (!TargetAlive(t)) {
    t.killed = true;
    return;
  }
  t.delayDone = true;
  if (!t.started) Startup(t);
  if (!t.startFired) {
    t.startFired = true;
    FireOnce(t.onStart);
    if (t.killed) return;
  }
  LoopPos to;
  if (t.Finite()) {
    t.position = t.Total();
    to = PosAt(t, t.position);
  } else {
    // Without end: finish this loop, and a yoyo its way back, so it rests where a loop ends.
    std::int64_t k = t.rendered ? t.at.k : 0;
    // A yoyo in loop 2 is sent to the end of loop 3, where the way back is over and the value is
    // at its start.
    if (t.loopType == LoopType::Yoyo && !(k & 1)) ++k;
    to = LoopPos{k, 1.0};
    t.position = static_cast<double>(k + 1) * t.duration;
  }
  MoveTo(t, to, false);
  if (t.killed) return;
  t.completed = true;
  FireOnce(t.onComplete);
  if (!t.killed) {
    t.killed = true;
    FireOnce(t.onKill);
  }
}

void TweenSystem::Kill(Data& t, bool complete) {
  if (t.killed) return;
  if (t.nested) {
    t.killed = true;  // muted inside its sequence
    return;
  }
  if (complete) {
    Complete(t);
    // Complete has normally ended the tween and run OnKill. The tween is still alive here when
    // this was called from its own OnComplete, and then it is ended below.
    if (t.killed) return;
  }
  // Marked before OnKill runs, so a Kill from inside that callback does nothing.
  t.killed = true;
  if (TargetAlive(t)) FireOnce(t.onKill);
}

// Puts a tween on a sequence's timeline and hands it over; returns false with both unchanged if
// that isn't possible. The child may still be listed in active_, where Advance passes over it and
// then drops it.
bool TweenSystem::Nest(std::uint32_t sequenceSlot, std::uint32_t childSlot, double at) {
  Data& s = slots_[sequenceSlot];
  Data& c = slots_[childSlot];
  if (s.kind != TweenKind::Sequence || s.killed) return false;
  if (s.started) {
    Log::Warning("Tween sequence: it has started and takes no more tweens");
    return false;
  }
  // started is not tested: a tween whose first value was set by StartNow may still join, as long
  // as its delay hasn't run out and OnStart hasn't run.
  if (sequenceSlot == childSlot || c.nested || c.killed || c.startFired || c.delayDone) {
    Log::Warning("Tween sequence: a tween that runs already, or sits in a sequence, cannot join it");
    return false;
  }
  // Walks up through the holders, since a loop of sequences would make Release and the timeline
  // walk recurse without end.
  for (std::uint32_t p = s.parent; p != kNoSlot; p = slots_[p].parent) {
    if (p == childSlot) {
      Log::Warning("Tween sequence: a sequence cannot hold the sequence it sits in");
      return false;
    }
  }
  if (c.loops < 0) {
    Log::Warning("Tween sequence: a tween without end plays once inside a sequence");
    c.loops = 1;
  }
  // The delay counts once and the duration per loop: 0.1 s of delay and 2 loops of 0.5 s take 1.1
  // s.
  const double span = static_cast<double>(c.delay) + static_cast<double>(c.duration) * c.loops;
  c.nested = true;
  c.parent = sequenceSlot;
  s.items.push_back(SequenceItem{childSlot, at, span, {}});
  s.lastTweenAt = at;
  s.duration = std::max(s.duration, static_cast<float>(at + span));
  return true;
}

// Runs f on every live tween whose target key or id matches, entries of sequences included, and
// returns how many it visited, even where f changed nothing.
template <class F>
int TweenSystem::ForKey(const void* key, F&& f) {
  // Tweens without a target or id hold null there, so a null key would match them all.
  if (!key) return 0;
  int n = 0;
  // By index: callbacks may add tweens (the deque keeps references valid).
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    Data& t = slots_[i];
    if (t.serial == 0 || t.killed || (t.key != key && t.id != key)) continue;
    f(t);
    ++n;
  }
  return n;
}

int TweenSystem::KillAll(const void* key, bool complete) {
  return ForKey(key, [&](Data& t) { Kill(t, complete); });
}

int TweenSystem::CompleteAll(const void* key) {
  return ForKey(key, [&](Data& t) { Complete(t); });
}

// GotoNested doesn't look at paused, so an entry of a sequence keeps following its timeline.
int TweenSystem::SetPausedAll(const void* key, bool paused) {
  return ForKey(key, [&](Data& t) { t.paused = paused; });
}

// A paused tween still counts; one whose target is gone doesn't, even before Step has marked it.
bool TweenSystem::IsTweening(const void* key) const {
  if (!key) return false;
  for (const Data& t : slots_) {
    if (t.serial != 0 && !t.killed && (t.key == key || t.id == key) && TargetAlive(t)) return true;
  }
  return false;
}

// Only marks the tweens, without running OnKill; the next Advance frees their slots.
void TweenSystem::Clear() {
  for (Data& t : slots_) {
    if (t.serial != 0) t.killed = true;
  }
}

// Counts a sequence as one and leaves out its entries. Both lists are needed, as tweens made
// during a pass wait in pending_.
std::size_t TweenSystem::ActiveCount() const {
  std::size_t n = 0;
  auto count = [&](const std::vector<std::uint32_t>& v) {
    for (std::uint32_t slot : v) {
      const Data& t = slots_[slot];
      if (t.serial != 0 && !t.killed && !t.nested) ++n;
    }
  };
  count(active_);
  count(pending_);
  return n;
}

namespace tweening {

// Logs and returns an empty handle when a required target is missing or no system runs. Otherwise
// the caller gets the handle together with the record, to fill in before the tween's first step.
NewTween MakeTween(TweenKind kind, Object* target, bool targetRequired) {
  NewTween r;
  if (targetRequired && !target) {
    Log::Warning("Tween skipped: its target is missing");
    return r;
  }
  TweenSystem* sys = TweenSystem::Current();
  if (!sys) {
    Log::Warning("Tween skipped: no tween system is running");
    return r;
  }
  TweenData* d = nullptr;
  std::uint32_t slot = sys->Create(kind, target, d);
  r.handle = Tween(slot, d->serial);
  r.data = d;
  return r;
}

}  // namespace tweening

}  // namespace ib

IB_PLUGIN(Tween, 40) { engine.AddSystem(std::make_unique<ib::TweenSystem>()); }
