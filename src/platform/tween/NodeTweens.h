#pragma once
// Tweens of a node's transform. The node is the tween's target: destroying it ends the tween,
// and DOKill(node) finds it. Rotations are Euler angles in degrees unless given as quaternions.
//
//   DOMove(coin, counter->Position(), 0.4f).SetEase(Ease::InQuad).OnComplete(...);
//   DOScale(button, 0.0f, 0.3f).From();                    // grows from nothing to its scale
//   DOLocalMoveZ(arm, -2.0f, 1.0f);                        // one axis only
//   DORotate(hero, {0, 180, 0}, 1.0f / 3, RotateMode::FastBeyond360)
//       .SetRelative().SetLoops(3, LoopType::Incremental).SetEase(Ease::Linear);  // 540 degrees
//   DOJump(hero, spawnPoint, 3.0f, 1, 1.0f);              // one hop 3 high, landing on the point
//   DOShakeScale(button, 0.75f, 1.0f, 20, 90.0f, true);   // and back to its scale
//   DOPunchScale(counter, glm::vec3(0.15f), 0.3f);        // bumps and settles
//
// Shakes and punches wobble around the value the node has when they start and end exactly on
// it. vibrato: swings per second (at most 4096 in one shake); randomness: degrees by which each
// swing may turn away from going straight back; fadeOut: the swings shrink to nothing. Position
// shakes and punches move the local position, so the node follows its parent meanwhile.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/tween/Tween.h"

namespace ib {

class Node;

// Moves the node's world position to a point.
Tween DOMove(Node* node, const glm::vec3& to, float duration);
// Moves one axis of the node's world position.
Tween DOMoveX(Node* node, float to, float duration);
Tween DOMoveY(Node* node, float to, float duration);
Tween DOMoveZ(Node* node, float to, float duration);
// Moves the node's local position (in its parent's space).
Tween DOLocalMove(Node* node, const glm::vec3& to, float duration);
// Moves one axis of the node's local position.
Tween DOLocalMoveX(Node* node, float to, float duration);
Tween DOLocalMoveY(Node* node, float to, float duration);
Tween DOLocalMoveZ(Node* node, float to, float duration);

// Scales the node (local scale) to a size, or uniformly to one factor.
Tween DOScale(Node* node, const glm::vec3& to, float duration);
Tween DOScale(Node* node, float to, float duration);
// Scales one axis of the node.
Tween DOScaleX(Node* node, float to, float duration);
Tween DOScaleY(Node* node, float to, float duration);
Tween DOScaleZ(Node* node, float to, float duration);

// Turns the node (world rotation) to Euler angles in degrees.
Tween DORotate(Node* node, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
// Turns the node's local rotation to Euler angles in degrees.
Tween DOLocalRotate(Node* node, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
// Turns the node (world rotation) the shortest way to an orientation.
Tween DORotateQuaternion(Node* node, const glm::quat& to, float duration);
// Turns the node's local rotation the shortest way to an orientation.
Tween DOLocalRotateQuaternion(Node* node, const glm::quat& to, float duration);

// Hops the node's world position to a point: numJumps arcs that rise jumpPower above the line
// from start to end (along world up).
Tween DOJump(Node* node, const glm::vec3& to, float jumpPower, int numJumps, float duration);
// Hops the node's local position (along its parent's up).
Tween DOLocalJump(Node* node, const glm::vec3& to, float jumpPower, int numJumps, float duration);

// Shakes the node's local position (strength in units, per axis or on all axes).
Tween DOShakePosition(Node* node, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakePosition(Node* node, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
// Shakes the node's local rotation (strength in degrees about each axis).
Tween DOShakeRotation(Node* node, float duration, const glm::vec3& strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeRotation(Node* node, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
// Shakes the node's scale.
Tween DOShakeScale(Node* node, float duration, const glm::vec3& strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(Node* node, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);

// Pushes the node's local position by punch and lets it swing back (elasticity 0..1: how far
// each swing goes past the start).
Tween DOPunchPosition(Node* node, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
// Twists the node's local rotation by punch (degrees) and lets it swing back.
Tween DOPunchRotation(Node* node, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);
// Swells the node's scale by punch and lets it swing back.
Tween DOPunchScale(Node* node, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);

}  // namespace ib
