#pragma once
// The description of a character's animation state machine, as templates write it inside an
// Animator component:
//
//   { "type": "Animator",
//     "parameters": [ { "name": "IsWalking", "type": "BOOL" }, { "name": "Victory", "type": "TRIGGER" } ],
//     "clips": [ { "name": "Shoot", "length": 0.6, "loop": true,
//                  "events": [ { "time": 0.5, "function": "DoRangedAttack" } ] } ],
//     "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Shoot", "clip": "Shoot" } ],
//     "transitions": [ { "from": "Idle", "to": "Shoot", "duration": 0.1,
//                        "conditions": [ { "parameter": "IsShooting", "mode": "IF" } ] },
//                      { "anyState": true, "to": "Victory",
//                        "conditions": [ { "parameter": "Victory", "mode": "IF" } ] } ] }
//
// Times inside a clip are normalised: 0 is its start, 1 its end.

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace ib {

enum class AnimatorParameterType { FLOAT = 0, INT = 1, BOOL = 2, TRIGGER = 3 };
IB_ENUM_NAMES(AnimatorParameterType, {0, "FLOAT"}, {1, "INT"}, {2, "BOOL"}, {3, "TRIGGER"})

// A named value the game sets and transitions test. Bools and triggers hold 0 or 1.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::BOOL;
  float defaultValue = 0.0f;
  void Fields(FieldVisitor& v);
};

// A named operation the clip calls when its playback passes `time` (normalised), once per
// cycle. `argument` is handed to operations registered for event lists.
struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  std::string argument;
  void Fields(FieldVisitor& v);
};

// A clip: how long one cycle lasts, whether it loops, and its events. What the clip does to
// the character's pose is up to the component that poses it (the fighter skeleton).
struct AnimationClip {
  std::string name;
  float length = 1.0f;  // seconds per cycle
  bool loop = true;
  std::vector<AnimationEvent> events;
  void Fields(FieldVisitor& v);
};

// A state plays one clip. Its speed multiplies the animator's; a speed parameter (a float)
// multiplies it again; a mirror parameter (a bool) plays the clip with left and right swapped.
struct AnimatorState {
  std::string name;
  std::string clip;
  float speed = 1.0f;
  std::string speedParameter;
  std::string mirrorParameter;
  void Fields(FieldVisitor& v);
};

enum class AnimatorConditionMode { IF = 0, IF_NOT = 1, GREATER = 2, LESS = 3, EQUALS = 4, NOT_EQUAL = 5 };
IB_ENUM_NAMES(AnimatorConditionMode, {0, "IF"}, {1, "IF_NOT"}, {2, "GREATER"}, {3, "LESS"}, {4, "EQUALS"},
              {5, "NOT_EQUAL"})

// IF / IF_NOT test a bool or a trigger; the others compare a float or int with the threshold.
struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::IF;
  float threshold = 0.0f;
  void Fields(FieldVisitor& v);
};

// A way from one state (or from any state) to another. It is taken when all its conditions
// hold and, with an exit time, when the source state's playback reaches that normalised time
// (every cycle for an exit time below 1 in a looping state). The new state starts at `offset`
// and fades in over `duration` seconds. Triggers in the conditions are used up when it is taken.
struct AnimatorTransition {
  std::string from;
  bool anyState = false;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;
  float duration = 0.1f;
  float offset = 0.0f;
  // An any-state transition may restart the state it leads to only when this is set.
  bool canTransitionToSelf = false;
  void Fields(FieldVisitor& v);
};

}  // namespace ib
