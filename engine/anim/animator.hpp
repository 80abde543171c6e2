// Animators: clips of keyframed tracks played on an object's children by path, states and
// transitions driven by bool, trigger and float parameters, with blending between states.
//
//   auto clip = std::make_shared<AnimationClip>("Close", false);
//   clip->AddRotationTrack("Finger", {{0, {0, 0, 0}}, {0.2f, {60, 0, 0}}});
//   auto ctl = std::make_shared<AnimatorController>("Grip");
//   ctl->AddBool("Hold").AddState("Open", openClip).AddState("Closed", clip)
//      .AddTransition("Open", "Closed", {AnimatorCondition::If("Hold")}, 0.1f);
//   go->AddComponent<Animator>()->SetController(ctl);
//
// Animators are advanced and applied once a frame in the Animate phase, after Update and the
// routines, so parameters set there show in the same frame.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"

namespace Engine {

class Transform;
class IColorTarget;
class GameObject;

// ---------------------------------------------------------------------------------------------
// Clips.

enum class AnimatedProperty : uint8_t { LocalPosition, LocalRotation, LocalScale, Color };

// Linear keys move at constant speed between keys; smooth keys ease in and out of each key.
enum class KeyInterpolation : uint8_t { Linear, Smooth };

struct Keyframe {
  float time = 0.0f;
  // xyz for positions and scales, a quaternion (xyzw) for rotations, rgba for colours.
  Vector4 value;
};

struct AnimationTrack {
  // Names joined by "/" from the animator's object; empty for the object itself.
  std::string path;
  AnimatedProperty property = AnimatedProperty::LocalPosition;
  KeyInterpolation interpolation = KeyInterpolation::Linear;
  std::vector<Keyframe> keys;  // Sorted by time.

  // The value at `time`; the first key's value before it, the last key's after it.
  Vector4 Evaluate(float time) const;
};

class AnimationClip {
 public:
  explicit AnimationClip(std::string name, bool loop = false)
      : name_(std::move(name)), loop_(loop) {}

  const std::string& Name() const { return name_; }
  bool IsLooping() const { return loop_; }
  void SetLooping(bool loop) { loop_ = loop; }
  // The time of the last key of any track; 0 for a clip without keys.
  float Length() const { return length_; }

  // Keys are (time in seconds, value); they are sorted by time. Rotations are Euler degrees.
  AnimationClip& AddPositionTrack(std::string path,
                                  const std::vector<std::pair<float, Vector3>>& keys,
                                  KeyInterpolation interpolation = KeyInterpolation::Linear);
  AnimationClip& AddRotationTrack(std::string path,
                                  const std::vector<std::pair<float, Vector3>>& eulerKeys,
                                  KeyInterpolation interpolation = KeyInterpolation::Linear);
  AnimationClip& AddScaleTrack(std::string path, const std::vector<std::pair<float, Vector3>>& keys,
                               KeyInterpolation interpolation = KeyInterpolation::Linear);
  // Drives the first component of the target that implements IColorTarget (a UI image, a text).
  AnimationClip& AddColorTrack(std::string path, const std::vector<std::pair<float, Color>>& keys,
                               KeyInterpolation interpolation = KeyInterpolation::Linear);
  AnimationClip& AddTrack(AnimationTrack track);

  const std::vector<AnimationTrack>& Tracks() const { return tracks_; }

  // Puts `root` and its children into the clip's pose at `time` seconds (clamped to the clip,
  // not wrapped), track by track by path, as an animator would; tracks whose target is missing
  // are passed over. No animator is needed (baking tools sample clips this way).
  void SampleAnimation(GameObject& root, float time) const;

 private:
  std::string name_;
  bool loop_;
  float length_ = 0.0f;
  std::vector<AnimationTrack> tracks_;
};

// ---------------------------------------------------------------------------------------------
// Controllers: the shared definition of parameters, states and transitions.

enum class AnimatorParameterType : uint8_t { Bool, Trigger, Float };

struct AnimatorCondition {
  enum class Mode : uint8_t { If, IfNot, Greater, Less };
  Mode mode = Mode::If;
  std::string parameter;
  float threshold = 0.0f;

  // A bool that is true, or a trigger that is set (and is then consumed).
  static AnimatorCondition If(std::string parameter) {
    return {Mode::If, std::move(parameter), 0.0f};
  }
  static AnimatorCondition IfNot(std::string parameter) {
    return {Mode::IfNot, std::move(parameter), 0.0f};
  }
  static AnimatorCondition Greater(std::string parameter, float threshold) {
    return {Mode::Greater, std::move(parameter), threshold};
  }
  static AnimatorCondition Less(std::string parameter, float threshold) {
    return {Mode::Less, std::move(parameter), threshold};
  }
};

// The name that stands for every state as a transition's source.
inline constexpr std::string_view kAnyState = "Any State";

class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    AnimatorParameterType type;
    float defaultValue;  // Bools and triggers: 0 or 1.
  };
  struct State {
    std::string name;
    std::shared_ptr<const AnimationClip> clip;  // May be null: a state that holds the pose.
    float speed = 1.0f;
  };
  struct Transition {
    int from;  // State index, or -1 for any state.
    int to;
    std::vector<AnimatorCondition> conditions;
    std::vector<int> conditionParameters;  // Parameter index of each condition.
    float duration;
    std::optional<float> exitTime;
  };

  explicit AnimatorController(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

  // Authoring; a duplicate or unknown name throws std::invalid_argument, since the definition
  // is wrong, not the run.
  AnimatorController& AddBool(std::string name, bool defaultValue = false);
  AnimatorController& AddTrigger(std::string name);
  AnimatorController& AddFloat(std::string name, float defaultValue = 0.0f);
  // The first state added is the default one.
  AnimatorController& AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                               float speed = 1.0f);
  AnimatorController& SetDefaultState(std::string_view name);
  // From a state (or kAnyState) to another when every condition holds, blending over `duration`
  // seconds. An any-state transition never re-enters the state that is already playing.
  AnimatorController& AddTransition(std::string_view from, std::string_view to,
                                    std::vector<AnimatorCondition> conditions,
                                    float duration = 0.1f);
  // Waits until the source state has played `exitTime` times its length (1 = once through),
  // then fires when the conditions hold (at once without conditions).
  AnimatorController& AddExitTransition(std::string_view from, std::string_view to, float exitTime,
                                        float duration = 0.1f,
                                        std::vector<AnimatorCondition> conditions = {});

  const std::vector<Parameter>& Parameters() const { return parameters_; }
  const std::vector<State>& States() const { return states_; }
  const std::vector<Transition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;

 private:
  void AddParameter(std::string name, AnimatorParameterType type, float value);
  AnimatorController& Add(std::string_view from, std::string_view to,
                          std::vector<AnimatorCondition> conditions, float duration,
                          std::optional<float> exitTime);
  std::string name_;
  std::vector<Parameter> parameters_;
  std::vector<State> states_;
  std::vector<Transition> transitions_;
  int defaultState_ = -1;
};

// ---------------------------------------------------------------------------------------------
// The animator component.

class Animator : public Behaviour {
 public:
  Animator();
  ~Animator() override;

  // Starts over in the controller's default state with default parameter values.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& GetController() const { return controller_; }

  // Parameters. An unknown name, or one of another type, logs a warning and changes nothing.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  // Stays set until a transition that tests it fires; a disabled animator consumes none.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // A factor on every state's speed.
  float GetSpeed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  // True: advanced by real time, so it plays while the game is paused (UI hints).
  bool GetUnscaledTime() const { return unscaled_; }
  void SetUnscaledTime(bool unscaled) { unscaled_ = unscaled; }

  // The current state (the destination while blending); empty without a controller.
  std::string_view CurrentStateName() const;
  bool IsInState(std::string_view name) const { return CurrentStateName() == name; }
  // Seconds played in the current state divided by its clip's length (not wrapped).
  float NormalizedTime() const;
  bool IsInTransition() const { return blend_.active; }

  // Jumps to a state at once, without blending. An unknown name logs a warning.
  void Play(std::string_view stateName, float normalizedTime = 0.0f);
  // Blends into a state over `duration` seconds.
  void CrossFade(std::string_view stateName, float duration);

  // One step: transitions, time, pose. The Animate phase calls it for every enabled animator on
  // an active object; tests may call it directly.
  void Advance(float deltaSeconds);

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Binding {
    size_t track = 0;                // Index into the clip's tracks.
    int fromBinding = -1;            // While blending: the source's binding of the same target.
    Transform* transform = nullptr;  // Checked against the handle before each use.
    uint32_t slot = 0, generation = 0;
    IColorTarget* color = nullptr;
    bool missingLogged = false;
  };
  struct StatePlayback {
    int state = -1;
    float time = 0.0f;  // Seconds, not wrapped.
    float speed = 1.0f;
    std::shared_ptr<const AnimationClip> clip;
    std::vector<Binding> bindings;
  };
  struct Blend {
    bool active = false;
    float elapsed = 0.0f;
    float duration = 0.0f;
    StatePlayback from;
    std::vector<Vector4> snapshot;  // The destination's properties when the blend began.
  };

  bool TestCondition(const AnimatorController::Transition& t, size_t i) const;
  void EvaluateTransitions();
  void Enter(int state, float duration, float normalizedTime);
  void Bind(StatePlayback& playback);
  // Finds the target of one of the current state's bindings; false when there is none.
  bool Resolve(Binding& b);
  Vector4 Read(const Binding& b) const;
  void Write(const Binding& b, const Vector4& v);
  static Vector4 Sample(const StatePlayback& p, size_t track);
  void ApplyPose();
  int ParameterIndex(std::string_view name, AnimatorParameterType type, const char* op) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<float> values_;  // One per controller parameter.
  StatePlayback current_;
  Blend blend_;
  float speed_ = 1.0f;
  bool unscaled_ = false;
  bool registered_ = false;
};

}  // namespace Engine
