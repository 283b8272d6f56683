#pragma once
// What one tween holds, for the tween module's own sources. Game code uses the handles and the
// DO functions instead.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"

namespace ib::tweening {

inline constexpr std::uint32_t kNoSlot = std::numeric_limits<std::uint32_t>::max();

// What the tween does with its value over time.
enum class TweenKind : std::uint8_t {
  Value,     // start to end
  Jump,      // start to end in hops
  Shake,     // random wobble around the start, back to it
  Punch,     // a push that swings back to the start
  Sequence,  // a timeline of other tweens
  Interval,  // only time passing (delayed calls)
};

// Where the value lives: a node's transform, or a getter and setter given by the caller.
enum class Plug : std::uint8_t { Custom, Position, LocalPosition, LocalScale, Rotation, LocalRotation };

// The value's shape. Euler: angles in degrees, turned into a rotation when written.
enum class ValueType : std::uint8_t { Float, Vec2, Vec3, Vec4, Quat, Euler };

template <class T>
struct Access {
  std::function<T()> get;
  std::function<void(T)> set;
};
using Accessors = std::variant<std::monostate, Access<float>, Access<glm::vec2>, Access<glm::vec3>,
                               Access<glm::vec4>, Access<glm::quat>>;

// One entry on a sequence's timeline: a tween (slot) or a call.
struct SequenceItem {
  std::uint32_t slot = kNoSlot;
  double at = 0.0;
  double span = 0.0;
  std::function<void()> callback;
};

// Where a tween stands: loop index and progress through that loop (0..1).
struct LoopPos {
  std::int64_t k = 0;
  double u = 0.0;
};

struct TweenData {
  // Identity: 0 while the slot is free; unique over every tween system of the run.
  std::uint64_t serial = 0;
  std::uint32_t parent = kNoSlot;  // the sequence that holds it

  TweenKind kind = TweenKind::Value;
  Plug plug = Plug::Custom;
  ValueType type = ValueType::Float;
  std::int8_t axis = -1;  // a single component of a node's vector (DOMoveX...)
  RotateMode rotateMode = RotateMode::Fast;
  LoopType loopType = LoopType::Restart;

  bool relative = false;
  bool from = false;
  bool unscaled = false;
  bool paused = false;
  bool delayDone = false;
  bool started = false;     // start values read
  bool startFired = false;  // OnStart ran
  bool completed = false;
  bool killed = false;
  bool nested = false;
  bool rendered = false;  // a sequence has drawn its timeline once
  bool useCurve = false;
  bool fadeOut = true;

  int loops = 1;
  float duration = 0.0f;
  float delay = 0.0f;
  double delayElapsed = 0.0;
  double position = 0.0;  // seconds played after the delay, over all loops
  LoopPos at;

  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float amplitude = 1.0f;
  float period = 0.0f;
  EaseCurve curve;

  // The target the tween belongs to, and the node it writes to (plugs only).
  std::shared_ptr<ObjectLife> life;
  std::shared_ptr<ObjectLife> plugLife;
  const void* key = nullptr;
  const void* id = nullptr;

  // Values. given: the end value as asked (a shake's strength, a punch's push).
  glm::vec4 given{0.0f};
  glm::vec4 start{0.0f};
  glm::vec4 end{0.0f};
  glm::vec4 change{0.0f};
  glm::quat givenQ{1, 0, 0, 0};
  glm::quat startQ{1, 0, 0, 0};
  glm::quat endQ{1, 0, 0, 0};
  glm::quat baseQ{1, 0, 0, 0};  // Euler tweens turn from this rotation

  // Jump, shake and punch.
  glm::vec3 up{0, 1, 0};
  float jumpPower = 0.0f;
  int jumpCount = 1;
  int vibrato = 10;
  float randomness = 90.0f;
  float elasticity = 1.0f;
  std::vector<glm::vec3> path;  // offsets from the start, equally spaced in time

  Accessors access;

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

  // Sequences.
  std::vector<SequenceItem> items;
  double lastTweenAt = 0.0;

  bool Finite() const { return loops >= 0; }
  double Total() const {
    return loops < 0 ? std::numeric_limits<double>::infinity() : double(duration) * loops;
  }
};

// False once the tween's target or the node it writes to is gone: it must not touch them.
inline bool TargetAlive(const TweenData& t) {
  return (!t.life || t.life->object) && (!t.plugLife || t.plugLife->object);
}

}  // namespace ib::tweening
