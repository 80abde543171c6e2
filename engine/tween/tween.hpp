// Tweens: values driven over time through a getter and setter, with easing, delay, loops,
// sequences, callbacks, game or real time, and a target object to kill them by.
// Nothing advances them by itself: whoever owns the frame calls Tweens::Update once per frame.
//
//   Tweens::To([&] { return alpha; }, [&](float v) { alpha = v; }, 1.0f, 0.5f)
//       .SetEase(Ease::OutBack).SetUnscaled(true).SetTarget(this).OnComplete([] { ... });
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/math/math.hpp"

namespace Engine {

class Object;
class Transform;

enum class Ease : uint8_t {
  Unset,  // The default ease (OutQuad).
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

using EaseFunction = float (*)(float);
// The curve of `ease`, mapping 0..1 to 0..1 (overshooting for back and elastic).
EaseFunction GetEaseFunction(Ease ease);
inline float EvaluateEase(Ease ease, float t) {
  return GetEaseFunction(ease)(t);
}
const char* EaseName(Ease ease);

enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// The values a tween can drive.
union TweenValue {
  float f;
  Vector2 v2;
  Vector3 v3;
  Color c;
  Quaternion q;
  float raw[4];
  TweenValue() : raw{0, 0, 0, 0} {}
};
enum class TweenKind : uint8_t { None, Float, Vector2, Vector3, Color, Quaternion };

// A handle to a tween or sequence. Stale handles (killed or completed tweens) are inert.
class Tween {
 public:
  Tween() = default;
  Tween(uint32_t index, uint32_t generation) : index_(index), generation_(generation) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // `loops` -1 repeats forever; each loop plays the whole duration.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // True: advanced by real (unscaled) time, so it runs while the game is paused.
  Tween& SetUnscaled(bool unscaled = true);
  // Killed without being touched once `target` is destroyed; found by Tweens::Kill(target).
  Tween& SetTarget(const Object* target);
  // An identifier of any kind to kill by (Tweens::KillById).
  Tween& SetId(int64_t id);
  // Start from this value instead of reading the getter when the tween starts.
  Tween& From(float v);
  Tween& From(const Vector2& v);
  Tween& From(const Vector3& v);
  Tween& From(const Color& v);
  Tween& From(const Quaternion& v);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  void Pause();
  void Play();
  // Kills it; with `complete`, first jumps to the end and runs the completion callback.
  void Kill(bool complete = false);
  // Jumps to the end (the end of all loops), runs the completion callback and kills it.
  void Complete();
  float Duration() const;  // One loop, without the delay.
  float Elapsed() const;   // In the whole playback, without the delay.
  int CompletedLoops() const;

  uint32_t Index() const { return index_; }
  uint32_t Generation() const { return generation_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

// A timeline of tweens, intervals and callbacks played as one tween.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(Tween t) : Tween(t) {}

  // At the end of the timeline.
  Sequence& Append(Tween tween);
  // At the start of the last appended item.
  Sequence& Join(Tween tween);
  // At an absolute time of the timeline.
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

  // Chaining keeps the Sequence type.
  Sequence& SetEase(Ease e) {
    Tween::SetEase(e);
    return *this;
  }
  Sequence& SetDelay(float s) {
    Tween::SetDelay(s);
    return *this;
  }
  Sequence& SetLoops(int n, LoopType t = LoopType::Restart) {
    Tween::SetLoops(n, t);
    return *this;
  }
  Sequence& SetUnscaled(bool u = true) {
    Tween::SetUnscaled(u);
    return *this;
  }
  Sequence& SetTarget(const Object* o) {
    Tween::SetTarget(o);
    return *this;
  }
  Sequence& OnComplete(std::function<void()> cb) {
    Tween::OnComplete(std::move(cb));
    return *this;
  }
  Sequence& OnUpdate(std::function<void()> cb) {
    Tween::OnUpdate(std::move(cb));
    return *this;
  }
};

namespace detail {
Tween MakeTween(TweenKind kind, std::function<TweenValue()> getter,
                std::function<void(const TweenValue&)> setter, const TweenValue& end,
                float duration);
}

class Tweens {
 public:
  // Tweens the value read by `getter` to `end` over `duration` seconds through `setter`.
  template <class G, class S>
  static Tween To(G&& getter, S&& setter, float end, float duration) {
    return Make<float>(TweenKind::Float, std::forward<G>(getter), std::forward<S>(setter), end,
                       duration);
  }
  template <class G, class S>
  static Tween To(G&& getter, S&& setter, const Vector2& end, float duration) {
    return Make<Vector2>(TweenKind::Vector2, std::forward<G>(getter), std::forward<S>(setter), end,
                         duration);
  }
  template <class G, class S>
  static Tween To(G&& getter, S&& setter, const Vector3& end, float duration) {
    return Make<Vector3>(TweenKind::Vector3, std::forward<G>(getter), std::forward<S>(setter), end,
                         duration);
  }
  template <class G, class S>
  static Tween To(G&& getter, S&& setter, const Color& end, float duration) {
    return Make<Color>(TweenKind::Color, std::forward<G>(getter), std::forward<S>(setter), end,
                       duration);
  }
  // Rotations interpolate spherically along the shortest path.
  template <class G, class S>
  static Tween To(G&& getter, S&& setter, const Quaternion& end, float duration) {
    return Make<Quaternion>(TweenKind::Quaternion, std::forward<G>(getter), std::forward<S>(setter),
                            end, duration);
  }
  // A float from `from` to `to`, for "tween a value from 0 to 1".
  template <class S>
  static Tween Value(float from, float to, float duration, S&& setter) {
    return To([from] { return from; }, std::forward<S>(setter), to, duration).From(from);
  }
  // A tween that only waits: for a delay with a callback.
  static Tween Delay(float seconds, std::function<void()> onComplete);

  static Sequence CreateSequence();

  // Kills every tween whose target is `target`; with `complete`, completes each first.
  static int Kill(const Object* target, bool complete = false);
  static int KillById(int64_t id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const Object* target);
  // Advances every running tween; game-time tweens by `deltaTime`, unscaled ones by
  // `unscaledDeltaTime`. Tweens created during the update start on the next one.
  static void Update(float deltaTime, float unscaledDeltaTime);
  static int ActiveCount();
  static int PlayingCount(const Object* target);
  // Drops every tween without callbacks (a new run, a new test).
  static void Reset();

 private:
  template <class T, class G, class S>
  static Tween Make(TweenKind kind, G&& getter, S&& setter, const T& end, float duration) {
    TweenValue e;
    Store(e, end);
    return detail::MakeTween(
        kind,
        [g = std::forward<G>(getter)]() mutable {
          TweenValue v;
          Store(v, static_cast<T>(g()));
          return v;
        },
        [s = std::forward<S>(setter)](const TweenValue& v) mutable { s(Load<T>(v)); }, e, duration);
  }
  static void Store(TweenValue& v, float x) { v.f = x; }
  static void Store(TweenValue& v, const Vector2& x) { v.v2 = x; }
  static void Store(TweenValue& v, const Vector3& x) { v.v3 = x; }
  static void Store(TweenValue& v, const Color& x) { v.c = x; }
  static void Store(TweenValue& v, const Quaternion& x) { v.q = x; }
  template <class T>
  static T Load(const TweenValue& v) {
    if constexpr (std::is_same_v<T, float>) return v.f;
    if constexpr (std::is_same_v<T, Vector2>) return v.v2;
    if constexpr (std::is_same_v<T, Vector3>) return v.v3;
    if constexpr (std::is_same_v<T, Color>) return v.c;
    if constexpr (std::is_same_v<T, Quaternion>) return v.q;
  }
};

// Shortcuts on transforms; each tween's target is the transform.
namespace TweenShortcuts {
Tween Move(Transform* t, const Vector3& end, float duration);
Tween LocalMove(Transform* t, const Vector3& end, float duration);
Tween Rotate(Transform* t, const Vector3& endEuler, float duration);
Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration);
Tween Scale(Transform* t, const Vector3& end, float duration);
Tween Scale(Transform* t, float end, float duration);
}  // namespace TweenShortcuts

}  // namespace Engine
