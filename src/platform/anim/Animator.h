#pragma once
// A character's animation state machine. The game drives it with named parameters (flags,
// triggers, numbers); transitions move it between states; each state plays a clip whose
// events call named operations at set points of its playback ("DoRangedAttack" at the release
// of a throw).
//
// Each frame (Update, scaled game time × speed) the current state's playback advances, the
// pose is handed to the node's poser (the fighter skeleton) as weighted clip samples, the
// events the playback passed fire, and one transition may be taken.
//
// Decisions worth knowing:
// - An event fires exactly once per cycle of its clip: a frame that jumps over its time, or
//   over several whole cycles, still fires it once per cycle passed (at most 32 per frame).
// - Only the state being played fires events; a state that is fading out does not, so a
//   throw that was called off does not release after the flag went down.
// - A cross-fade starts from the pose held at the moment the transition was taken, so a fade
//   that interrupts another fade does not jump.
// - While a fade runs only any-state transitions are considered (they interrupt it); the new
//   state's own transitions wait until it has faded in.
// - Any-state transitions are tried first, then the current state's, in list order; the
//   first that holds is taken, at most one per frame.
// - A trigger stays set until a transition that tests it is taken, or ResetTrigger.
// - Disabling the component freezes the state machine and the pose; parameters can still be
//   set and are acted on once it is enabled again.
//
// Events reach first the handlers added with AddEventHandler, then each enabled component of
// the animator's node in turn: through IAnimationEventReceiver when it implements it,
// otherwise through an operation of that name registered for event lists (RegisterMethod,
// given the event's argument). An event nobody receives is reported once per name. Rebuild
// puts each clip's events in time order, so events passed in one frame fire in that order.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace ib {

// A component that wants every animation event of the animator on its node.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  // A clip passed an event with this name.
  virtual void OnAnimationEvent(const std::string& name) = 0;
};

// One weighted clip to blend into the pose. `clip` indexes the animator's clips, or is
// kHeldPose for the pose the poser held when the running fade began.
struct AnimationSample {
  static constexpr int kHeldPose = -2;
  int clip = -1;
  float normalizedTime = 0.0f;  // cycles since the state began (2.25: a quarter into the third)
  float weight = 1.0f;
  bool mirror = false;
};

class Animator;

// Turns clip samples into a pose on the character (the fighter skeleton implements it).
class IAnimationPoser {
 public:
  virtual ~IAnimationPoser() = default;
  // Keeps the pose last applied, as the starting point of a fade that begins now.
  virtual void HoldPose() = 0;
  // Poses the character from the samples; their weights add up to 1.
  virtual void ApplyPose(const Animator& animator, std::span<const AnimationSample> samples) = 0;
};

class Animator : public Component {
  IB_COMPONENT(Animator)

 public:
  // The state machine, as templates describe it (see AnimatorController.h). After editing
  // these lists in code, call Rebuild().
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state
  // Multiplies the playback speed of every state.
  float speed = 1.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Building a state machine in code (each returns this animator, for chaining).
  Animator& AddParameter(const std::string& name, AnimatorParameterType type, float defaultValue = 0.0f);
  Animator& AddClip(AnimationClip clip);
  Animator& AddState(const std::string& name, const std::string& clip, float stateSpeed = 1.0f);
  Animator& AddTransition(AnimatorTransition transition);
  // Reads the lists again, keeping the parameters' values and the current state where their
  // names still exist; names that match nothing are reported.
  void Rebuild();

  // Advances the state machine by this many seconds of game time (Update does this).
  void Advance(float dt);

  // Parameters. Names that are not parameters of the right kind are reported once.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // The parameter's number for the calls below (-1 when there is none); it stays valid until
  // the parameter list changes.
  int ParameterId(std::string_view name) const;
  void SetBool(int id, bool value);
  bool GetBool(int id) const;
  void SetFloat(int id, float value);
  float GetFloat(int id) const;

  // Jumps to a state at once (no fade), at this normalised time.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  // Fades into a state over this many seconds.
  void CrossFade(std::string_view state, float duration, float normalizedTime = 0.0f);

  // The state being played (the one fading in during a fade); empty when there is none.
  const std::string& CurrentStateName() const;
  bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
  // Cycles of the current state played since it began (1.5: half-way through the second).
  float NormalizedTime() const { return static_cast<float>(time_); }
  bool IsInTransition() const { return fadeDuration_ > 0.0f && fadeElapsed_ < fadeDuration_; }
  // How far the running fade is, 0 to 1 (1 when there is none).
  float TransitionProgress() const;
  // The clip of the current state (null when it has none).
  const AnimationClip* CurrentClip() const;

  // Calls fn whenever a clip passes an event with this name; the number removes it again.
  int AddEventHandler(const std::string& name, std::function<void()> fn);
  void RemoveEventHandler(int id);

  // The component that poses the character (null: the state machine runs without a pose).
  void SetPoser(IAnimationPoser* poser) { poser_ = poser; }
  IAnimationPoser* poser() const { return poser_; }
  // Changes whenever Rebuild read the lists (a poser caches what it derives from the clips).
  unsigned ControllerVersion() const { return version_; }

 private:
  struct Condition {
    int parameter = -1;
    AnimatorConditionMode mode = AnimatorConditionMode::IF;
    float threshold = 0.0f;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = -1;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    float offset = 0.0f;
    bool canTransitionToSelf = false;
    std::vector<Condition> conditions;
  };
  struct State {
    int clip = -1;
    float speed = 1.0f;
    int speedParameter = -1;
    int mirrorParameter = -1;
  };
  struct Handler {
    int id;
    std::string name;
    std::function<void()> fn;
  };

  void EnsureBuilt() const;
  int FindState(std::string_view name) const;
  int CheckedParameter(std::string_view name, AnimatorParameterType a, AnimatorParameterType b) const;
  void ReportOnce(const std::string& text) const;
  float ClipLength(int state) const;
  bool ClipLoops(int state) const;
  void FireEvents(double from, double to);
  void Deliver(const AnimationEvent& e);
  bool ConditionsHold(const Transition& t) const;
  bool ExitTimeReached(const Transition& t, double from, double to) const;
  bool TryTransitions(double from, double to);
  void Enter(int state, float normalizedTime, float fade);
  void Pose();

  bool built_ = false;
  std::vector<float> values_;
  std::vector<AnimatorParameterType> types_;
  std::vector<std::string> builtParameters_;  // names as of the last Rebuild
  std::vector<std::string> builtStates_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::vector<Handler> handlers_;
  mutable std::vector<std::string> reported_;
  IAnimationPoser* poser_ = nullptr;
  int current_ = -1;
  unsigned entered_ = 0;  // counts state changes, so events stop when a handler changes state
  double time_ = 0.0;
  float fadeDuration_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  unsigned version_ = 0;
  int nextHandlerId_ = 1;
};

}  // namespace ib
