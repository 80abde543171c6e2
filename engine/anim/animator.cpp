// Animators: clip sampling, the state machine with its transitions, blending and pose writing.
#include "engine/anim/animator.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/color_target.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

namespace Engine {

namespace {

// Packs a rotation into the Vector4 that keyframes, snapshots and blends share for every property.
// The order x, y, z, w must match ToQuaternion, which unpacks it.
Vector4 FromQuaternion(const Quaternion& q) {
  return {q.x, q.y, q.z, q.w};
}
Quaternion ToQuaternion(const Vector4& v) {
  return {v.x, v.y, v.z, v.w};
}

// Interpolates two packed values of one property. Rotations go through a slerp, because mixing
// quaternion components one by one would not turn at an even rate; positions, scales and colours
// are mixed per component. The weight is not clamped here, so callers pass 0 to 1.
Vector4 Mix(AnimatedProperty property, const Vector4& a, const Vector4& b, float t) {
  if (property == AnimatedProperty::LocalRotation)
    return FromQuaternion(Quaternion::SlerpUnclamped(ToQuaternion(a), ToQuaternion(b), t));
  return a + (b - a) * t;
}

// The animators enabled in a world, in the order they were enabled, and the frame hook that
// advances them.
struct AnimationModule : WorldModule {
  // Raw pointers that this list does not own. Animators add themselves in OnEnable and leave in
  // OnDisable or in their destructor, so no entry outlives its animator.
  std::vector<Animator*> animators;
  // The hook captures this module by address, so the module has to stay in place for as long as
  // the world runs the hook.
  AnimationModule() {
    World::Get().AddSystem(FramePhase::Animate, [this] {
      // A copy: a colour target may enable or disable other animators.
      std::vector<Animator*> list = animators;
      const float scaled = Time::DeltaTime();
      const float unscaled = Time::UnscaledDeltaTime();
      // The copy can still hold an animator that was disabled or destroyed by an earlier one in
      // the same pass, hence the two tests before each Advance. One that is enabled during the
      // pass is missing from the copy and first advances on the next frame.
      for (Animator* a : list)
        if (!a->IsDestroyed() && a->IsActiveAndEnabled())
          a->Advance(a->GetUnscaledTime() ? unscaled : scaled);
    });
  }
};

// Wording for the warnings and exceptions below.
const char* TypeName(AnimatorParameterType type) {
  switch (type) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Float:
      return "float";
  }
  return "?";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tracks and clips.

Vector4 AnimationTrack::Evaluate(float time) const {
  // Outside the keyed range the nearest end key holds. These early returns also guarantee that the
  // search below finds a key that is neither the first nor past the end, so both `next` and `next
  // - 1` can be read.
  if (keys.empty()) return {};
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // Finds the first key later than `time`, so a.time <= time < b.time. With keys at 0, 1 and 3 and
  // a time of 2, a is the key at 1, b the one at 3, and u is 0.5. Where several inner keys share a
  // time, the last of them counts from that time on.
  auto next = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float span = b.time - a.time;
  float u = span > 0.0f ? (time - a.time) / span : 1.0f;
  // Smoothstep eases in and out of each key: u = 0.25 becomes 0.0625 * 2.5 = 0.156, while 0, 0.5
  // and 1 stay as they are.
  if (interpolation == KeyInterpolation::Smooth) u = u * u * (3.0f - 2.0f * u);
  return Mix(property, a.value, b.value, u);
}

// Sorts the keys, because Evaluate searches them by time, and so accepts them in any order. The
// sort is stable: two keys at the same time keep the order they were given in, which lets a pair
// of them make a sudden jump. The clip's length grows to the latest last key among its tracks; a
// track without keys leaves it alone.
AnimationClip& AnimationClip::AddTrack(AnimationTrack track) {
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  if (!track.keys.empty()) length_ = std::max(length_, track.keys.back().time);
  tracks_.push_back(std::move(track));
  return *this;
}

namespace {
// Shared by the position and scale tracks. The fourth component is only padding, dropped again by
// Xyz() when the value is written.
AnimationTrack VectorTrack(std::string path, AnimatedProperty property,
                           const std::vector<std::pair<float, Vector3>>& keys,
                           KeyInterpolation interpolation) {
  AnimationTrack t{std::move(path), property, interpolation, {}};
  for (const auto& [time, v] : keys)
    t.keys.push_back({time, Vector4(v, 0.0f)});
  return t;
}
}  // namespace

AnimationClip& AnimationClip::AddPositionTrack(std::string path,
                                               const std::vector<std::pair<float, Vector3>>& keys,
                                               KeyInterpolation interpolation) {
  return AddTrack(
      VectorTrack(std::move(path), AnimatedProperty::LocalPosition, keys, interpolation));
}

AnimationClip& AnimationClip::AddScaleTrack(std::string path,
                                            const std::vector<std::pair<float, Vector3>>& keys,
                                            KeyInterpolation interpolation) {
  return AddTrack(VectorTrack(std::move(path), AnimatedProperty::LocalScale, keys, interpolation));
}

// Euler angles become quaternions here, once, so playback interpolates between two orientations
// and not angle by angle. A large turn therefore needs keys in between to fix the way it goes.
AnimationClip& AnimationClip::AddRotationTrack(
    std::string path, const std::vector<std::pair<float, Vector3>>& eulerKeys,
    KeyInterpolation interpolation) {
  AnimationTrack t{std::move(path), AnimatedProperty::LocalRotation, interpolation, {}};
  for (const auto& [time, euler] : eulerKeys)
    t.keys.push_back({time, FromQuaternion(Quaternion::Euler(euler))});
  return AddTrack(std::move(t));
}

AnimationClip& AnimationClip::AddColorTrack(std::string path,
                                            const std::vector<std::pair<float, Color>>& keys,
                                            KeyInterpolation interpolation) {
  AnimationTrack t{std::move(path), AnimatedProperty::Color, interpolation, {}};
  for (const auto& [time, c] : keys)
    t.keys.push_back({time, Vector4(c.r, c.g, c.b, c.a)});
  return AddTrack(std::move(t));
}

// Poses `root` directly, without an animator, state or blend. The time is not wrapped even for a
// looping clip, so times past the end give the last keys. Paths are looked up anew on each call,
// and a track whose path is not found is skipped without a message.
void AnimationClip::SampleAnimation(GameObject& root, float time) const {
  for (const AnimationTrack& track : tracks_) {
    // An empty path means the root object itself; Resolve follows the same rule.
    Transform* t = track.path.empty() ? root.GetTransform() : root.GetTransform()->Find(track.path);
    if (t == nullptr) continue;
    const Vector4 v = track.Evaluate(time);
    switch (track.property) {
      case AnimatedProperty::LocalPosition:
        t->SetLocalPosition(v.Xyz());
        break;
      case AnimatedProperty::LocalRotation:
        t->SetLocalRotation(Quaternion::Normalize(ToQuaternion(v)));
        break;
      case AnimatedProperty::LocalScale:
        t->SetLocalScale(v.Xyz());
        break;
      case AnimatedProperty::Color:
        // Only the first live component that takes a colour is set; the inner break leaves the
        // component loop, the outer one the switch.
        for (const auto& c : t->GetGameObject()->Components())
          if (auto* target = dynamic_cast<IColorTarget*>(c.get());
              target != nullptr && !c->IsDestroyed()) {
            target->SetColor(Color(v.x, v.y, v.z, v.w));
            break;
          }
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Controllers.

void AnimatorController::AddParameter(std::string name, AnimatorParameterType type, float value) {
  // Names must be unique across all parameter types, because lookups go by name alone and check
  // the type afterwards.
  if (FindParameter(name) >= 0)
    throw std::invalid_argument("Animator controller '" + name_ + "' already has a parameter '" +
                                name + "'");
  parameters_.push_back({std::move(name), type, value});
}

// Every parameter value is kept as a float; bools and triggers are 1 or 0 and count as set when
// not 0.
AnimatorController& AnimatorController::AddBool(std::string name, bool defaultValue) {
  AddParameter(std::move(name), AnimatorParameterType::Bool, defaultValue ? 1.0f : 0.0f);
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
  AddParameter(std::move(name), AnimatorParameterType::Trigger, 0.0f);
  return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float defaultValue) {
  AddParameter(std::move(name), AnimatorParameterType::Float, defaultValue);
  return *this;
}

// The first state added becomes the default until SetDefaultState picks another. The name
// kAnyState is refused because Add reads it as a wildcard source. The clip may be null: such a
// state writes no pose and counts as finished at once.
AnimatorController& AnimatorController::AddState(std::string name,
                                                 std::shared_ptr<const AnimationClip> clip,
                                                 float speed) {
  if (FindState(name) >= 0 || name == kAnyState)
    throw std::invalid_argument("Animator controller '" + name_ + "' already has a state '" + name +
                                "'");
  states_.push_back({std::move(name), std::move(clip), speed});
  if (defaultState_ < 0) defaultState_ = 0;
  return *this;
}

AnimatorController& AnimatorController::SetDefaultState(std::string_view name) {
  int i = FindState(name);
  if (i < 0)
    throw std::invalid_argument("Animator controller '" + name_ + "' has no state '" +
                                std::string(name) + "'");
  defaultState_ = i;
  return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string_view from, std::string_view to,
                                                      std::vector<AnimatorCondition> conditions,
                                                      float duration) {
  return Add(from, to, std::move(conditions), duration, std::nullopt);
}

// `exitTime` is in plays of the source state's clip, not in seconds: 1 is the end of the first
// play. It may exceed 1 for a looping clip, since NormalizedTime does not wrap.
AnimatorController& AnimatorController::AddExitTransition(
    std::string_view from, std::string_view to, float exitTime, float duration,
    std::vector<AnimatorCondition> conditions) {
  return Add(from, to, std::move(conditions), duration, exitTime);
}

// Resolves names to indices and checks everything up front, so that the per-frame code can index
// states and parameters without tests. States and parameters must therefore be added before the
// transitions that name them. A failed check throws before anything is stored in the controller.
AnimatorController& AnimatorController::Add(std::string_view from, std::string_view to,
                                            std::vector<AnimatorCondition> conditions,
                                            float duration, std::optional<float> exitTime) {
  auto fail = [&](const std::string& why) {
    throw std::invalid_argument("Animator controller '" + name_ + "', transition '" +
                                std::string(from) + "' -> '" + std::string(to) + "': " + why);
  };
  Transition t;
  // A source of -1 stands for any state, but FindState also returns -1 for an unknown name, so the
  // next line has to tell the two apart.
  t.from = from == kAnyState ? -1 : FindState(from);
  if (t.from < 0 && from != kAnyState) fail("no such source state");
  t.to = FindState(to);
  if (t.to < 0) fail("no such destination state");
  for (const AnimatorCondition& c : conditions) {
    int p = FindParameter(c.parameter);
    if (p < 0) fail("no parameter '" + c.parameter + "'");
    const AnimatorParameterType type = parameters_[p].type;
    const bool numeric =
        c.mode == AnimatorCondition::Mode::Greater || c.mode == AnimatorCondition::Mode::Less;
    // Floats accept only Greater and Less, bools only If and IfNot, triggers only If. For example,
    // Greater on a bool makes `numeric` true while the type is not Float, and the transition is
    // refused.
    if (numeric != (type == AnimatorParameterType::Float) ||
        (c.mode == AnimatorCondition::Mode::IfNot && type != AnimatorParameterType::Bool))
      fail(std::string("a condition that does not fit the ") + TypeName(type) + " '" + c.parameter +
           "'");
    // Kept parallel to `conditions`: entry i is the parameter index of condition i, as
    // TestCondition expects.
    t.conditionParameters.push_back(p);
  }
  // With neither, the transition would be taken the moment its source state was reached.
  if (conditions.empty() && !exitTime) fail("needs a condition or an exit time");
  t.conditions = std::move(conditions);
  // A negative duration becomes 0, which Enter treats as a cut.
  t.duration = std::max(0.0f, duration);
  t.exitTime = exitTime;
  transitions_.push_back(std::move(t));
  return *this;
}

// Exact match by linear search; returns the index in the order of adding, or -1.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The animator.

Animator::Animator() = default;

// During teardown the world or its module may already be gone, so both are tested here instead of
// being taken for granted as in OnDisable.
Animator::~Animator() {
  if (!registered_) return;
  if (World* w = World::TryGet())
    if (auto* m = w->FindModule<AnimationModule>()) std::erase(m->animators, this);
}

// `registered_` keeps the animator in the list at most once; a second entry would advance it twice
// a frame.
void Animator::OnEnable() {
  if (!registered_) World::Get().GetModule<AnimationModule>().animators.push_back(this);
  registered_ = true;
}

void Animator::OnDisable() {
  if (registered_) std::erase(World::Get().GetModule<AnimationModule>().animators, this);
  registered_ = false;
}

// Starts over: parameters return to their defaults, any blend is dropped and the default state is
// entered without a blend. `values_` runs parallel to the controller's parameters and is sized
// here, so the controller should have all its parameters by now. No pose is written until the next
// Advance. A null controller leaves the animator idle.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  current_ = StatePlayback();
  blend_ = Blend();
  if (!controller_) return;
  for (const auto& p : controller_->Parameters())
    values_.push_back(p.defaultValue);
  if (controller_->DefaultState() >= 0) Enter(controller_->DefaultState(), 0.0f, 0.0f);
}

// Returns the index into `values_`, or -1 with a warning when there is no controller, no such
// name, or the parameter has another type. After a -1 the setters do nothing and the getters
// answer false or 0.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type,
                             const char* op) const {
  int i = controller_ ? controller_->FindParameter(name) : -1;
  if (i >= 0 && controller_->Parameters()[i].type == type) return i;
  Log::Warning("Animator on '" + GetName() + "': " + op + " needs a " + TypeName(type) +
               " parameter named '" + std::string(name) + "', and the controller has none");
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"); i >= 0)
    values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  int i = ParameterIndex(name, AnimatorParameterType::Bool, "GetBool");
  return i >= 0 && values_[i] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Float, "SetFloat"); i >= 0)
    values_[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
  int i = ParameterIndex(name, AnimatorParameterType::Float, "GetFloat");
  return i >= 0 ? values_[i] : 0.0f;
}

// The trigger stays set across frames until a transition that tests it is taken, or until
// ResetTrigger.
void Animator::SetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger"); i >= 0)
    values_[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"); i >= 0)
    values_[i] = 0.0f;
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = ParameterIndex(name, AnimatorParameterType::Trigger, "IsTriggerSet");
  return i >= 0 && values_[i] != 0.0f;
}

// True for a parameter of any type, and silent when there is none, so it can be asked before a
// setter that would warn.
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// During a blend this is already the state being blended into, because Enter replaces `current_`
// at once.
std::string_view Animator::CurrentStateName() const {
  if (!controller_ || current_.state < 0) return {};
  return controller_->States()[current_.state].name;
}

// Time in plays of the current clip, not wrapped for loops: 5 seconds into a 2-second clip gives
// 2.5. Exit times are compared with this value.
float Animator::NormalizedTime() const {
  if (current_.state < 0) return 0.0f;
  const float length = current_.clip ? current_.clip->Length() : 0.0f;
  return length > 0.0f ? current_.time / length : 1.0f;  // A clip without length is done at once.
}

// Cuts to the state, ending any blend, and restarts it if it is already current. A
// `normalizedTime` of 0.5 starts a 2-second clip at 1 second. An unknown name only warns and
// leaves playback as it was.
void Animator::Play(std::string_view stateName, float normalizedTime) {
  int i = controller_ ? controller_->FindState(stateName) : -1;
  if (i < 0) {
    Log::Warning("Animator on '" + GetName() + "': no state named '" + std::string(stateName) +
                 "' to play");
    return;
  }
  Enter(i, 0.0f, normalizedTime);
}

// Blends into the state over `duration` seconds without consulting the controller's transitions or
// clearing triggers. Naming the current state restarts it, blending from its old playback. A
// duration of 0 or less cuts, as Play does.
void Animator::CrossFade(std::string_view stateName, float duration) {
  int i = controller_ ? controller_->FindState(stateName) : -1;
  if (i < 0) {
    Log::Warning("Animator on '" + GetName() + "': no state named '" + std::string(stateName) +
                 "' to blend into");
    return;
  }
  Enter(i, duration, 0.0f);
}

// Add has already matched modes to parameter types, so the value is used without a check. Greater
// and Less are strict: a value equal to the threshold meets neither.
bool Animator::TestCondition(const AnimatorController::Transition& t, size_t i) const {
  const AnimatorCondition& c = t.conditions[i];
  const float v = values_[t.conditionParameters[i]];
  switch (c.mode) {
    case AnimatorCondition::Mode::If:
      return v != 0.0f;
    case AnimatorCondition::Mode::IfNot:
      return v == 0.0f;
    case AnimatorCondition::Mode::Greater:
      return v > c.threshold;
    case AnimatorCondition::Mode::Less:
      return v < c.threshold;
  }
  return false;
}

// Takes at most one transition per call. Within a pass, the one added first wins.
void Animator::EvaluateTransitions() {
  const auto& transitions = controller_->Transitions();
  // Transitions from any state are tested first, then those of the current state.
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& t : transitions) {
      // An any-state transition into the current state is skipped; otherwise a bool that stays
      // true would restart that state every frame. A state may still lead to itself through a
      // transition that names it as the source.
      if (pass == 0 ? (t.from != -1 || t.to == current_.state) : t.from != current_.state) continue;
      // Exit time and conditions must both hold. An exit time of 0.9 on a 2-second clip passes
      // from 1.8 seconds on.
      if (t.exitTime && NormalizedTime() < *t.exitTime) continue;
      bool holds = true;
      for (size_t i = 0; i < t.conditions.size() && holds; ++i)
        holds = TestCondition(t, i);
      if (!holds) continue;
      // Triggers are used up only by the transition taken, and only those it tests; a transition
      // that failed on another condition leaves them set.
      for (int p : t.conditionParameters)
        if (controller_->Parameters()[p].type == AnimatorParameterType::Trigger) values_[p] = 0.0f;
      Enter(t.to, t.duration, 0.0f);
      return;
    }
  }
}

// Makes `state` current, either at once or by starting a blend from what was playing. The new
// playback is built completely before `current_` is replaced. Only the playback changes here; the
// pose is written by ApplyPose.
void Animator::Enter(int state, float duration, float normalizedTime) {
  const auto& s = controller_->States()[state];
  StatePlayback next;
  next.state = state;
  next.clip = s.clip;
  next.speed = s.speed;
  next.time = s.clip ? normalizedTime * s.clip->Length() : 0.0f;
  Bind(next);

  // With no earlier state there is nothing to blend from, so the first state is always entered by
  // a cut.
  if (duration <= 0.0f || current_.state < 0) {
    blend_ = Blend();
    current_ = std::move(next);
    return;
  }
  // A blend that interrupts another starts from the pose on screen, not from either clip.
  const bool interrupted = blend_.active;
  blend_ = Blend();
  blend_.active = true;
  blend_.duration = duration;
  // An uninterrupted blend keeps the outgoing playback, which goes on running under the blend.
  // After an interruption `from` stays empty, so no binding finds a partner below and each of them
  // blends from the snapshot.
  if (!interrupted) blend_.from = std::move(current_);
  // Must come before the loop, since Resolve and Read look up their tracks in `current_.clip`.
  current_ = std::move(next);
  blend_.snapshot.reserve(current_.bindings.size());
  for (Binding& b : current_.bindings) {
    const AnimationTrack& track = current_.clip->Tracks()[b.track];
    // The snapshot has one entry per binding, in the same order. A track whose target is not found
    // still gets one, its value at time 0, to keep the indices in step.
    blend_.snapshot.push_back(Resolve(b) ? Read(b) : track.Evaluate(0.0f));
    b.fromBinding = -1;
    // Pairs the track with the outgoing clip's track for the same path and property, so that
    // ApplyPose can mix the two moving values. A track found only in the outgoing clip has no
    // binding here: nothing writes it any more, and its target keeps the last value.
    for (size_t j = 0; j < blend_.from.bindings.size(); ++j) {
      const AnimationTrack& other = blend_.from.clip->Tracks()[blend_.from.bindings[j].track];
      if (other.path == track.path && other.property == track.property) {
        b.fromBinding = static_cast<int>(j);
        break;
      }
    }
  }
}

// Makes one unresolved binding per track. The targets are looked up by Resolve when first needed.
void Animator::Bind(StatePlayback& playback) {
  playback.bindings.clear();
  if (!playback.clip) return;
  const size_t n = playback.clip->Tracks().size();
  playback.bindings.resize(n);
  for (size_t i = 0; i < n; ++i)
    playback.bindings[i].track = i;
}

// Finds the target of a binding of `current_` and caches it. The slot and generation tell whether
// the cached transform still lives without touching the pointer. If it died, the path is searched
// again, so an object that has replaced it is picked up.
bool Animator::Resolve(Binding& b) {
  if (b.transform != nullptr && IsAlive(b.slot, b.generation)) return true;
  b.transform = nullptr;
  b.color = nullptr;
  const AnimationTrack& track = current_.clip->Tracks()[b.track];
  Transform* t = track.path.empty() ? GetTransform() : GetTransform()->Find(track.path);
  if (t != nullptr && track.property == AnimatedProperty::Color) {
    for (const auto& c : t->GetGameObject()->Components())
      if (auto* target = dynamic_cast<IColorTarget*>(c.get());
          target != nullptr && !c->IsDestroyed()) {
        b.color = target;
        break;
      }
    // An object without a colour target counts as missing, so Read and Write can use `b.color`
    // whenever Resolve has succeeded for a colour track.
    if (b.color == nullptr) t = nullptr;
  }
  if (t == nullptr) {
    // Warns once per binding, though the search is repeated on every call, so a target that
    // appears later is still animated. Entering a state makes new bindings, which may warn again.
    if (!b.missingLogged)
      Log::Warning("Animator on '" + GetName() + "': nothing to animate at '" + track.path + "'" +
                   (track.property == AnimatedProperty::Color ? " (no colour target)" : ""));
    b.missingLogged = true;
    return false;
  }
  b.transform = t;
  b.slot = t->HandleSlot();
  b.generation = t->HandleGeneration();
  return true;
}

// Returns the target's present value in the same packing as the keys, ready for Mix. The binding
// must have been resolved first.
Vector4 Animator::Read(const Binding& b) const {
  const AnimationTrack& track = current_.clip->Tracks()[b.track];
  switch (track.property) {
    case AnimatedProperty::LocalPosition:
      return Vector4(b.transform->GetLocalPosition(), 0.0f);
    case AnimatedProperty::LocalRotation:
      return FromQuaternion(b.transform->GetLocalRotation());
    case AnimatedProperty::LocalScale:
      return Vector4(b.transform->GetLocalScale(), 0.0f);
    case AnimatedProperty::Color: {
      Color c = b.color->GetColor();
      return {c.r, c.g, c.b, c.a};
    }
  }
  return {};
}

// Transforms are set only when the value differs, so a still pose does not touch them; colours are
// set every time. The binding must have been resolved first.
void Animator::Write(const Binding& b, const Vector4& v) {
  const AnimationTrack& track = current_.clip->Tracks()[b.track];
  switch (track.property) {
    case AnimatedProperty::LocalPosition:
      if (b.transform->GetLocalPosition() != v.Xyz()) b.transform->SetLocalPosition(v.Xyz());
      break;
    case AnimatedProperty::LocalRotation: {
      // Normalised before the comparison, so that the value compared is the one that would be
      // stored.
      Quaternion q = Quaternion::Normalize(ToQuaternion(v));
      if (b.transform->GetLocalRotation() != q) b.transform->SetLocalRotation(q);
      break;
    }
    case AnimatedProperty::LocalScale:
      if (b.transform->GetLocalScale() != v.Xyz()) b.transform->SetLocalScale(v.Xyz());
      break;
    case AnimatedProperty::Color:
      b.color->SetColor(Color(v.x, v.y, v.z, v.w));
      break;
  }
}

// Maps the running time into the clip. For a looping clip of length 2, time 5 samples at 1 and
// time -0.5, as backward playback gives, at 1.5. Other clips hold their first or last pose.
// `track` is an index into the clip's tracks, not a binding.
Vector4 Animator::Sample(const StatePlayback& p, size_t track) {
  const float length = p.clip->Length();
  float t = p.time;
  if (p.clip->IsLooping() && length > 0.0f) {
    t = std::fmod(t, length);
    if (t < 0.0f) t += length;
  } else {
    t = std::clamp(t, 0.0f, length);
  }
  return p.clip->Tracks()[track].Evaluate(t);
}

void Animator::ApplyPose() {
  if (!current_.clip) return;
  if (current_.bindings.size() != current_.clip->Tracks().size()) Bind(current_);
  // Enter activates a blend only for a duration above 0, so the division is sound. The weight is
  // linear: 0.1 seconds into a 0.4-second blend gives 0.25 of the new state.
  const float w = blend_.active ? std::clamp(blend_.elapsed / blend_.duration, 0.0f, 1.0f) : 1.0f;
  for (size_t i = 0; i < current_.bindings.size(); ++i) {
    Binding& b = current_.bindings[i];
    if (!Resolve(b)) continue;
    Vector4 value = Sample(current_, b.track);
    if (blend_.active && w < 1.0f) {
      const AnimationTrack& track = current_.clip->Tracks()[b.track];
      // The outgoing side is its own moving clip where the tracks were paired, and otherwise the
      // value captured when the blend began.
      Vector4 from = b.fromBinding >= 0
                         ? Sample(blend_.from, blend_.from.bindings[b.fromBinding].track)
                         : blend_.snapshot[i];
      value = Mix(track.property, from, value, w);
    }
    Write(b, value);
  }
}

// One frame of playback: choose the state, move the clocks, write the pose, then retire a finished
// blend. Transitions are tested against the time reached on the previous frame, and a state
// entered here already moves on by this frame's step before it is shown.
void Animator::Advance(float deltaSeconds) {
  if (!controller_ || current_.state < 0) return;
  EvaluateTransitions();
  // The animator's speed multiplies the state's own: a step of 0.1 with speeds 2 and 0.5 moves the
  // clip by 0.1 seconds.
  const float dt = deltaSeconds * speed_;
  current_.time += dt * current_.speed;
  if (blend_.active) {
    blend_.from.time += dt * blend_.from.speed;
    // Blends run on the unmultiplied step, so a transition takes its stated duration at any
    // playback speed and still finishes at speed 0.
    blend_.elapsed += deltaSeconds;
  }
  ApplyPose();
  // Cleared only after the pose is written, since ApplyPose still reads the blend; this also lets
  // go of the outgoing clip.
  if (blend_.active && blend_.elapsed >= blend_.duration) blend_ = Blend();
}

}  // namespace Engine
