/*
 * Turns calls such as DOMove or DOShakeScale into tween records that have the node as their
 * target. The public functions only choose which part of the transform to drive (the plug), plus
 * an axis or a uniform vector where needed, and pass on to one helper per shape of motion. Each
 * helper gets its record from NodeTween, fills in the value type and the numbers for that motion,
 * and returns a handle for chaining. The record has to be complete by then, because a chained
 * From() calls StartNow on it at once. None of this code reads the node's current transform.
 */
#include "platform/tween/NodeTweens.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/tween/TweenSystem.h"

namespace ib {

using namespace tweening;

namespace {

// Shared first step of the helpers: makes the record, leaves the handle in r and returns the data
// still to be filled in, or null when no tween was made. The node is dereferenced only past the
// null check, so keep that order.
TweenData* NodeTween(NewTween& r, TweenKind kind, Node* node, Plug plug, float duration) {
  r = MakeTween(kind, node, true);
  if (!r.data) return nullptr;
  r.data->plug = plug;
  // Kept apart from the target's own life: SetTarget can later name another target, while plugLife
  // still belongs to the node being animated.
  r.data->plugLife = node->Life();
  // A negative duration becomes 0, so later code can count on a length of at least zero.
  r.data->duration = std::max(0.0f, duration);
  return r.data;
}

Tween Vector(Node* node, Plug plug, const glm::vec3& to, float duration) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Value, node, plug, duration)) {
    d->type = ValueType::Vec3;
    d->given = glm::vec4(to, 0.0f);
  }
  // The handle goes back even when there is no record, so callers can chain setters without a
  // check; setters on a handle that resolves to nothing do nothing.
  return r.handle;
}

// Drives a single component and names it by index. The goal sits in the first slot of given
// whatever the axis: DOMoveZ(node, 5, 1) stores axis 2 and given (5, 0, 0, 0).
Tween Axis(Node* node, Plug plug, int axis, float to, float duration) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Value, node, plug, duration)) {
    d->type = ValueType::Float;
    d->axis = static_cast<std::int8_t>(axis);
    d->given = glm::vec4(to, 0.0f, 0.0f, 0.0f);
  }
  return r.handle;
}

// The rotate mode decides how the goal is stored, and with it whether full turns survive.
Tween Euler(Node* node, Plug plug, const glm::vec3& euler, float duration, RotateMode mode) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Value, node, plug, duration)) {
    d->rotateMode = mode;
    if (mode == RotateMode::Fast) {
      d->type = ValueType::Quat;
      // A quaternion holds an orientation, not a number of turns: {0, 360, 0} ends up as the same
      // orientation as {0, 0, 0}, so Fast cannot spin a node full circle.
      d->givenQ = glm::quat(glm::radians(euler));
    } else {
      // The other modes keep the angles as plain degrees, so 360 stays 360 and full turns are not
      // lost.
      d->type = ValueType::Euler;
      d->given = glm::vec4(euler, 0.0f);
    }
  }
  return r.handle;
}

Tween Quaternion(Node* node, Plug plug, const glm::quat& to, float duration) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Value, node, plug, duration)) {
    d->type = ValueType::Quat;
    // Callers may pass a quaternion that is not of unit length, such as a sum of two; only a unit
    // one stands for a pure rotation.
    d->givenQ = glm::normalize(to);
  }
  return r.handle;
}

Tween Hop(Node* node, Plug plug, const glm::vec3& to, float power, int jumps, float duration) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Jump, node, plug, duration)) {
    d->type = ValueType::Vec3;
    d->given = glm::vec4(to, 0.0f);
    d->jumpPower = power;
    // Zero or negative jumps count as one, so the path has at least one arc.
    d->jumpCount = std::max(1, jumps);
  }
  return r.handle;
}

// Unlike a move, given holds the strength of the swings here and not a goal. The strength keeps
// its units, degrees for a rotation, and vibrato and randomness are passed on unchecked.
Tween Shake(Node* node, Plug plug, float duration, const glm::vec3& strength, int vibrato, float randomness,
            bool fadeOut) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Shake, node, plug, duration)) {
    // Rotation is the one plug here that is not a plain vector, so the record is typed as a
    // quaternion although given still carries three angles.
    d->type = plug == Plug::LocalRotation ? ValueType::Quat : ValueType::Vec3;
    d->given = glm::vec4(strength, 0.0f);
    d->vibrato = vibrato;
    d->randomness = randomness;
    d->fadeOut = fadeOut;
  }
  return r.handle;
}

// Built like Shake, with given as the first push; elasticity takes the place of randomness and
// fadeOut.
Tween Punch(Node* node, Plug plug, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  NewTween r;
  if (TweenData* d = NodeTween(r, TweenKind::Punch, node, plug, duration)) {
    d->type = plug == Plug::LocalRotation ? ValueType::Quat : ValueType::Vec3;
    d->given = glm::vec4(punch, 0.0f);
    d->vibrato = vibrato;
    d->elasticity = elasticity;
  }
  return r.handle;
}

}  // namespace

Tween DOMove(Node* node, const glm::vec3& to, float duration) {
  return Vector(node, Plug::Position, to, duration);
}
// The axis numbers follow glm's component order: 0 is x, 1 is y and 2 is z.
Tween DOMoveX(Node* node, float to, float duration) { return Axis(node, Plug::Position, 0, to, duration); }
Tween DOMoveY(Node* node, float to, float duration) { return Axis(node, Plug::Position, 1, to, duration); }
Tween DOMoveZ(Node* node, float to, float duration) { return Axis(node, Plug::Position, 2, to, duration); }
Tween DOLocalMove(Node* node, const glm::vec3& to, float duration) {
  return Vector(node, Plug::LocalPosition, to, duration);
}
Tween DOLocalMoveX(Node* node, float to, float duration) {
  return Axis(node, Plug::LocalPosition, 0, to, duration);
}
Tween DOLocalMoveY(Node* node, float to, float duration) {
  return Axis(node, Plug::LocalPosition, 1, to, duration);
}
Tween DOLocalMoveZ(Node* node, float to, float duration) {
  return Axis(node, Plug::LocalPosition, 2, to, duration);
}

Tween DOScale(Node* node, const glm::vec3& to, float duration) {
  return Vector(node, Plug::LocalScale, to, duration);
}
// The single factor is copied to all three axes, so a node scaled (1, 2, 1) that goes to 3 ends at
// (3, 3, 3) and does not keep its proportions.
Tween DOScale(Node* node, float to, float duration) {
  return Vector(node, Plug::LocalScale, glm::vec3(to), duration);
}
Tween DOScaleX(Node* node, float to, float duration) { return Axis(node, Plug::LocalScale, 0, to, duration); }
Tween DOScaleY(Node* node, float to, float duration) { return Axis(node, Plug::LocalScale, 1, to, duration); }
Tween DOScaleZ(Node* node, float to, float duration) { return Axis(node, Plug::LocalScale, 2, to, duration); }

Tween DORotate(Node* node, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
  return Euler(node, Plug::Rotation, eulerDegrees, duration, mode);
}
Tween DOLocalRotate(Node* node, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
  return Euler(node, Plug::LocalRotation, eulerDegrees, duration, mode);
}
Tween DORotateQuaternion(Node* node, const glm::quat& to, float duration) {
  return Quaternion(node, Plug::Rotation, to, duration);
}
Tween DOLocalRotateQuaternion(Node* node, const glm::quat& to, float duration) {
  return Quaternion(node, Plug::LocalRotation, to, duration);
}

Tween DOJump(Node* node, const glm::vec3& to, float jumpPower, int numJumps, float duration) {
  return Hop(node, Plug::Position, to, jumpPower, numJumps, duration);
}
Tween DOLocalJump(Node* node, const glm::vec3& to, float jumpPower, int numJumps, float duration) {
  return Hop(node, Plug::LocalPosition, to, jumpPower, numJumps, duration);
}

Tween DOShakePosition(Node* node, float duration, const glm::vec3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake(node, Plug::LocalPosition, duration, strength, vibrato, randomness, fadeOut);
}
// One strength for all axes: 0.5 becomes (0.5, 0.5, 0.5). The rotation and scale versions below
// spread theirs the same way.
Tween DOShakePosition(Node* node, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake(node, Plug::LocalPosition, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Node* node, float duration, const glm::vec3& strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake(node, Plug::LocalRotation, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeRotation(Node* node, float duration, float strength, int vibrato, float randomness,
                      bool fadeOut) {
  return Shake(node, Plug::LocalRotation, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Node* node, float duration, const glm::vec3& strength, int vibrato, float randomness,
                   bool fadeOut) {
  return Shake(node, Plug::LocalScale, duration, strength, vibrato, randomness, fadeOut);
}
Tween DOShakeScale(Node* node, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return Shake(node, Plug::LocalScale, duration, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween DOPunchPosition(Node* node, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return Punch(node, Plug::LocalPosition, punch, duration, vibrato, elasticity);
}
Tween DOPunchRotation(Node* node, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return Punch(node, Plug::LocalRotation, punch, duration, vibrato, elasticity);
}
Tween DOPunchScale(Node* node, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return Punch(node, Plug::LocalScale, punch, duration, vibrato, elasticity);
}

}  // namespace ib
