/*
 * Builds tweens over any value reached through a getter and a setter by filling in the TweenData
 * that MakeTween hands out. The overloads for floats and vectors forward to one template per kind,
 * and these, like the quaternion and jump versions, go through Custom for the shared setup.
 * Sequences and delayed calls have no value to move, so they call MakeTween directly. The
 * accessors are only stored here, never called; the tween system does the rest. When MakeTween
 * gives no data, the settings are skipped and its handle is returned as it is.
 */
#include "platform/tween/ValueTweens.h"

#include <algorithm>

#include "platform/tween/TweenSystem.h"

namespace ib {

using namespace tweening;

namespace {

// Fills r and also returns its data, because callers need the handle even when the data is null.
// The value type and end value are left for the caller to set.
template <class T>
TweenData* Custom(NewTween& r, TweenKind kind, std::function<T()> getter, std::function<void(T)> setter,
                  float duration, Object* target) {
  // The target is optional here, so a null one does not by itself stop the tween from being made.
  r = MakeTween(kind, target, false);
  if (!r.data) return nullptr;
  r.data->plug = Plug::Custom;
  // T must agree with the ValueType the caller sets next, as both describe the same value:
  // Access<glm::vec2> goes with ValueType::Vec2.
  r.data->access = Access<T>{std::move(getter), std::move(setter)};
  // A negative duration becomes 0. With 0.0f as the first argument a NaN also ends up as 0, since
  // the comparison fails and std::max returns its first argument.
  r.data->duration = std::max(0.0f, duration);
  return r.data;
}

template <class T>
Tween ValueTo(std::function<T()> getter, std::function<void(T)> setter, const glm::vec4& end, ValueType type,
              float duration, Object* target) {
  NewTween r;
  if (TweenData* d = Custom<T>(r, TweenKind::Value, std::move(getter), std::move(setter), duration, target)) {
    d->type = type;
    // Every vector size shares this one vec4, with unused components zero: a vec2 end of (3, 4)
    // arrives as (3, 4, 0, 0).
    d->given = end;
  }
  return r.handle;
}

// Strength arrives as a vec3 whatever T is, so the vec2 and vec3 versions share this body. Vibrato
// and randomness are stored unchecked.
template <class T>
Tween ShakeOf(std::function<T()> getter, std::function<void(T)> setter, float duration,
              const glm::vec3& strength, ValueType type, int vibrato, float randomness, bool fadeOut,
              Object* target) {
  NewTween r;
  if (TweenData* d = Custom<T>(r, TweenKind::Shake, std::move(getter), std::move(setter), duration, target)) {
    d->type = type;
    d->given = glm::vec4(strength, 0.0f);
    d->vibrato = vibrato;
    d->randomness = randomness;
    d->fadeOut = fadeOut;
  }
  return r.handle;
}

// Takes punch before duration, the reverse of ShakeOf, where duration comes before strength.
template <class T>
Tween PunchOf(std::function<T()> getter, std::function<void(T)> setter, const glm::vec3& punch,
              float duration, ValueType type, int vibrato, float elasticity, Object* target) {
  NewTween r;
  if (TweenData* d = Custom<T>(r, TweenKind::Punch, std::move(getter), std::move(setter), duration, target)) {
    d->type = type;
    d->given = glm::vec4(punch, 0.0f);
    d->vibrato = vibrato;
    d->elasticity = elasticity;
  }
  return r.handle;
}

}  // namespace

Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration,
         Object* target) {
  return ValueTo<float>(std::move(getter), std::move(setter), glm::vec4(endValue, 0, 0, 0), ValueType::Float,
                        duration, target);
}
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, const glm::vec2& endValue,
         float duration, Object* target) {
  return ValueTo<glm::vec2>(std::move(getter), std::move(setter), glm::vec4(endValue, 0, 0), ValueType::Vec2,
                            duration, target);
}
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, const glm::vec3& endValue,
         float duration, Object* target) {
  return ValueTo<glm::vec3>(std::move(getter), std::move(setter), glm::vec4(endValue, 0), ValueType::Vec3,
                            duration, target);
}
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, const glm::vec4& endValue,
         float duration, Object* target) {
  return ValueTo<glm::vec4>(std::move(getter), std::move(setter), endValue, ValueType::Vec4, duration,
                            target);
}
// Does not use ValueTo because a rotation's end is kept in givenQ, not in given.
Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, const glm::quat& endValue,
         float duration, Object* target) {
  NewTween r;
  if (TweenData* d =
          Custom<glm::quat>(r, TweenKind::Value, std::move(getter), std::move(setter), duration, target)) {
    d->type = ValueType::Quat;
    // Callers may pass a quaternion of any length: (2, 0, 0, 0) is stored as (1, 0, 0, 0).
    d->givenQ = glm::normalize(endValue);
  }
  return r.handle;
}

Tween Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
           const glm::vec3& endValue, float jumpPower, int numJumps, float duration, Object* target,
           const glm::vec3& up) {
  NewTween r;
  if (TweenData* d =
          Custom<glm::vec3>(r, TweenKind::Jump, std::move(getter), std::move(setter), duration, target)) {
    d->type = ValueType::Vec3;
    d->given = glm::vec4(endValue, 0.0f);
    d->jumpPower = jumpPower;
    // Zero or negative counts become a single jump, so jumpCount is at least 1.
    d->jumpCount = std::max(1, numJumps);
    // Stored as passed; its length is not normalised here.
    d->up = up;
  }
  return r.handle;
}

Tween Shake(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, float duration,
            const glm::vec3& strength, int vibrato, float randomness, bool fadeOut, Object* target) {
  return ShakeOf<glm::vec3>(std::move(getter), std::move(setter), duration, strength, ValueType::Vec3,
                            vibrato, randomness, fadeOut, target);
}
Tween Shake(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, float duration,
            const glm::vec2& strength, int vibrato, float randomness, bool fadeOut, Object* target) {
  // The added z is zero, so the shake has no strength outside the two components a vec2 setter can
  // take.
  return ShakeOf<glm::vec2>(std::move(getter), std::move(setter), duration, glm::vec3(strength, 0.0f),
                            ValueType::Vec2, vibrato, randomness, fadeOut, target);
}
Tween Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, const glm::vec3& punch,
            float duration, int vibrato, float elasticity, Object* target) {
  return PunchOf<glm::vec3>(std::move(getter), std::move(setter), punch, duration, ValueType::Vec3, vibrato,
                            elasticity, target);
}
Tween Punch(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, const glm::vec2& punch,
            float duration, int vibrato, float elasticity, Object* target) {
  return PunchOf<glm::vec2>(std::move(getter), std::move(setter), glm::vec3(punch, 0.0f), duration,
                            ValueType::Vec2, vibrato, elasticity, target);
}

// MakeTween yields a plain Tween handle, so the sequence handle is rebuilt from the same slot and
// serial. The data needs no null check because it is not touched.
TweenSequence DOSequence(Object* target) {
  NewTween r = MakeTween(TweenKind::Sequence, target, false);
  return TweenSequence(r.handle.slot(), r.handle.serial());
}

// An Interval tween has no accessors; it just lasts for the delay and then completes. If no tween
// could be made, the callback is dropped without being called.
Tween DelayedCall(float delay, std::function<void()> callback, Object* target, bool ignoreTimeScale) {
  NewTween r = MakeTween(TweenKind::Interval, target, false);
  if (r.data) {
    r.data->duration = std::max(0.0f, delay);
    r.data->unscaled = ignoreTimeScale;
    r.data->onComplete = std::move(callback);
  }
  return r.handle;
}

}  // namespace ib
