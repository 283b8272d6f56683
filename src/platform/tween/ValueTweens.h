#pragma once
// Tweens of any value reached through a getter and a setter, for the modules that tween their
// own properties (a widget's anchored position or alpha, an image's fill, a material colour),
// plus sequences and delayed calls. Give the object the value belongs to as target: the tween
// then dies with it and is never called on a destroyed object.
//
//   To([img] { return img->fillAmount; }, [img](float f) { img->fillAmount = f; }, 0.5f, 0.3f, img);
//   Shake([r] { return r->anchoredPosition; }, [r](glm::vec2 p) { r->anchoredPosition = p; },
//         0.5f, glm::vec2(50.0f), 10, 90.0f, true, r);
//   DelayedCall(1.0f, [this] { closeButton->SetActive(true); }, this);

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace ib {

// Tweens a value from what the getter reads (when the tween starts) to endValue.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue, float duration,
         Object* target = nullptr);
Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, const glm::vec2& endValue,
         float duration, Object* target = nullptr);
Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, const glm::vec3& endValue,
         float duration, Object* target = nullptr);
// Colours tween as vec4 (r, g, b, a).
Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, const glm::vec4& endValue,
         float duration, Object* target = nullptr);
// Rotations turn the shortest way.
Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, const glm::quat& endValue,
         float duration, Object* target = nullptr);

// Hops a point to endValue in numJumps arcs that rise jumpPower along up.
Tween Jump(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
           const glm::vec3& endValue, float jumpPower, int numJumps, float duration, Object* target = nullptr,
           const glm::vec3& up = glm::vec3(0, 1, 0));
// Shakes a point around where it starts (see NodeTweens.h for vibrato and randomness).
Tween Shake(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, float duration,
            const glm::vec3& strength, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true,
            Object* target = nullptr);
Tween Shake(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, float duration,
            const glm::vec2& strength, int vibrato = 10, float randomness = 90.0f, bool fadeOut = true,
            Object* target = nullptr);
// Pushes a point by punch and lets it swing back to where it started.
Tween Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, const glm::vec3& punch,
            float duration, int vibrato = 10, float elasticity = 1.0f, Object* target = nullptr);
Tween Punch(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, const glm::vec2& punch,
            float duration, int vibrato = 10, float elasticity = 1.0f, Object* target = nullptr);

// A new, empty sequence (see TweenSequence in Tween.h).
TweenSequence DOSequence(Object* target = nullptr);
// Calls back after a delay of game time (or real time with ignoreTimeScale). Kill the handle
// to call it off.
Tween DelayedCall(float delay, std::function<void()> callback, Object* target = nullptr,
                  bool ignoreTimeScale = false);

}  // namespace ib
