// Tween storage and playback. Hot per-tween data sits in one array walked once per update;
// callbacks and sequence timelines live beside it. Killed slots are released after a walk, so
// handles stay valid (and stale) through callbacks.
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/transform.hpp"

namespace Engine {

namespace {

enum State : uint8_t { kFree, kActive, kDone };
enum Flags : uint16_t {
  kUnscaled = 1,
  kPaused = 2,
  kStarted = 4,
  kFromSet = 8,
  kInSequence = 16,
  kHasTarget = 32,
  kIsSequence = 64,
  kHasOnUpdate = 128,
  // Started, no delay left, one loop, a float, no sequence, target or update callback: the
  // update loop handles it inline.
  kFast = 256,
};

struct SequenceItem {
  float start = 0.0f;
  float length = 0.0f;
  uint32_t index = 0;  // Tween slot; 0 with a callback.
  uint32_t generation = 0;
  std::function<void()> callback;
  bool fired = false;
  bool completed = false;
};

struct SequenceData {
  std::vector<SequenceItem> items;
  float lastStart = 0.0f;
  float timeline = 0.0f;  // Where the timeline stood after the last apply.
};

struct Hot {
  std::function<void(const TweenValue&)> setter;
  TweenValue from, to;
  EaseFunction ease = nullptr;
  float duration = 0.0f;
  float delay = 0.0f;
  float delayElapsed = 0.0f;
  double position = 0.0;  // Played time without the delay, over all loops.
  double total = 0.0;     // The whole playback: duration times loops (infinite for forever).
  float invDuration = 0.0f;
  uint32_t targetSlot = 0, targetGeneration = 0;
  int32_t loops = 1;
  uint32_t generation = 1;
  TweenKind kind = TweenKind::None;
  LoopType loopType = LoopType::Restart;
  uint8_t state = kFree;
  uint16_t flags = 0;
};

struct Cold {
  std::function<TweenValue()> getter;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::unique_ptr<SequenceData> sequence;
  Ease easeType = Ease::Unset;
  int64_t id = 0;
  bool hasId = false;
  int completedLoops = 0;
};

struct TweenStore {
  std::vector<Hot> hot{1};  // Slot 0 is never used.
  // A deque, so a callback that makes tweens (and so new slots) runs on from where it is stored.
  std::deque<Cold> cold{1};
  std::vector<uint32_t> active;  // Top-level tweens, in creation order.
  std::vector<uint32_t> free;
  std::vector<uint32_t> released;  // Killed during a walk; freed after it.
  int walking = 0;
  bool activeDirty = false;  // The active list holds dead or adopted entries to drop.
};

// A plain global rather than a function-local static: it is touched once per tween per frame.
TweenStore g_store;
inline TweenStore& St() {
  return g_store;
}

Hot* Lookup(uint32_t index, uint32_t generation) {
  TweenStore& s = St();
  if (index == 0 || index >= s.hot.size()) return nullptr;
  Hot& h = s.hot[index];
  return h.generation == generation && h.state == kActive ? &h : nullptr;
}

double TotalLength(const Hot& h) {
  if (h.loops < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(h.duration) * std::max(1, h.loops);
}

void RefreshFast(Hot& h) {
  bool fast = (h.flags & kStarted) && h.delayElapsed >= h.delay && h.loops == 1 &&
              h.kind == TweenKind::Float &&
              !(h.flags & (kIsSequence | kHasTarget | kHasOnUpdate)) && h.duration > 0.0f &&
              h.setter;
  h.flags = fast ? (h.flags | kFast) : (h.flags & ~kFast);
}

void Retotal(Hot& h) {
  h.total = TotalLength(h);
  h.invDuration = h.duration > 0.0f ? 1.0f / h.duration : 0.0f;
  RefreshFast(h);
}

void Release(uint32_t index) {
  TweenStore& s = St();
  Hot& h = s.hot[index];
  Cold& c = s.cold[index];
  // Children of a sequence go with it.
  if (c.sequence)
    for (auto& item : c.sequence->items)
      if (item.index != 0 && s.hot[item.index].generation == item.generation) Release(item.index);
  h.setter = nullptr;
  h.state = kFree;
  h.flags = 0;
  ++h.generation;
  c = Cold();
  s.free.push_back(index);
}

void KillSlot(uint32_t index, bool runOnKill) {
  TweenStore& s = St();
  Hot& h = s.hot[index];
  if (h.state != kActive) return;
  h.state = kDone;
  s.activeDirty = true;
  auto onKill = std::move(s.cold[index].onKill);
  if (s.walking > 0)
    s.released.push_back(index);
  else
    Release(index);
  if (runOnKill && onKill) onKill();
}

bool TargetAlive(const Hot& h) {
  return !(h.flags & kHasTarget) || IsAlive(h.targetSlot, h.targetGeneration);
}

void Call(const std::function<void()>& f) {
  if (!f) return;
  try {
    f();
  } catch (const std::exception& e) {
    Log::Error(std::string("Exception in a tween callback: ") + e.what());
  }
}

void Begin(uint32_t index) {
  TweenStore& s = St();
  Hot& h = s.hot[index];
  if (h.flags & kStarted) return;
  h.flags |= kStarted;
  RefreshFast(h);
  Cold& c = s.cold[index];
  if (!(h.flags & kFromSet) && c.getter && h.kind != TweenKind::None) {
    h.from = c.getter();
    h.flags |= kFromSet;
  }
  Call(c.onStart);
}

TweenValue Blend(const Hot& h, float e, int loopIndex) {
  TweenValue v;
  switch (h.kind) {
    case TweenKind::Quaternion:
      v.q = Quaternion::SlerpUnclamped(h.from.q, h.to.q, e);
      return v;
    case TweenKind::None:
      return v;
    default:
      break;
  }
  int n = h.kind == TweenKind::Float     ? 1
          : h.kind == TweenKind::Vector2 ? 2
          : h.kind == TweenKind::Vector3 ? 3
                                         : 4;
  float inc = h.loopType == LoopType::Incremental ? static_cast<float>(loopIndex) : 0.0f;
  for (int i = 0; i < n; ++i) {
    float d = h.to.raw[i] - h.from.raw[i];
    v.raw[i] = h.from.raw[i] + d * inc + d * e;
  }
  return v;
}

void ApplySequence(uint32_t index, float timeline);

// Sets the value for `position` (played time without the delay), clamped to the playback.
void ApplyAt(uint32_t index, double position) {
  TweenStore& s = St();
  Hot& h = s.hot[index];
  double total = TotalLength(h);
  position = std::max(0.0, std::min(position, total));
  int loopIndex = 0;
  float frac = 1.0f;
  if (h.duration > 0.0f) {
    double loopsDone = position / h.duration;
    loopIndex = static_cast<int>(std::floor(loopsDone));
    frac = static_cast<float>(loopsDone - loopIndex);
    if (position >= total && h.loops >= 0) {
      loopIndex = std::max(1, h.loops) - 1;
      frac = 1.0f;
    }
  } else {
    loopIndex = std::max(1, h.loops) - 1;
  }
  if (h.loopType == LoopType::Yoyo && (loopIndex & 1)) frac = 1.0f - frac;
  float e = h.ease(frac);
  if (h.flags & kIsSequence) {
    ApplySequence(index, e * h.duration);
    return;
  }
  if (h.kind == TweenKind::None || !h.setter) return;
  h.setter(Blend(h, e, loopIndex));
}

void ApplyChild(SequenceItem& item, float local) {
  Hot* h = Lookup(item.index, item.generation);
  if (h == nullptr) return;
  TweenStore& s = St();
  if (!(h->flags & kStarted)) Begin(item.index);
  h = &s.hot[item.index];
  double pos = std::max(0.0, static_cast<double>(local) - h->delay);
  h->position = pos;
  ApplyAt(item.index, pos);
  Call(s.cold[item.index].onUpdate);
  if (local >= item.length && !item.completed) {
    item.completed = true;
    Call(s.cold[item.index].onComplete);
  }
}

void ApplySequence(uint32_t index, float timeline) {
  TweenStore& s = St();
  SequenceData* seq = s.cold[index].sequence.get();
  float previous = seq->timeline;
  if (timeline < previous) {
    // Going back (a restarted or yoyo loop): callbacks fire again when passed forward.
    for (auto& item : seq->items)
      if (item.start > timeline) {
        item.fired = false;
        item.completed = false;
      }
  }
  seq->timeline = timeline;
  for (size_t i = 0; i < seq->items.size(); ++i) {
    SequenceItem& item = s.cold[index].sequence->items[i];
    if (item.index == 0) {
      if (item.callback && !item.fired && timeline >= item.start) {
        item.fired = true;
        auto cb = item.callback;
        Call(cb);
      }
      continue;
    }
    if (timeline >= item.start) {
      ApplyChild(item, timeline - item.start);
    } else if (Hot* h = Lookup(item.index, item.generation);
               h != nullptr && (h->flags & kStarted)) {
      ApplyAt(item.index, 0.0);
    }
  }
}

void FinishNormally(uint32_t index) {
  TweenStore& s = St();
  ApplyAt(index, s.hot[index].total);
  Call(s.cold[index].onUpdate);
  Call(s.cold[index].onStepComplete);
  Call(s.cold[index].onComplete);
  KillSlot(index, true);
}

void CompleteNow(uint32_t index) {
  TweenStore& s = St();
  Hot& h = s.hot[index];
  if (h.state != kActive) return;
  if (!TargetAlive(h)) {
    KillSlot(index, false);
    return;
  }
  Begin(index);
  if (s.hot[index].loops < 0) {
    // Forever: the end of the current loop stands for the end.
    Hot& hh = s.hot[index];
    double loopEnd =
        hh.duration > 0.0f ? (std::floor(hh.position / hh.duration) + 1.0) * hh.duration : 0.0;
    ApplyAt(index, loopEnd);
    Call(s.cold[index].onComplete);
    KillSlot(index, true);
    return;
  }
  FinishNormally(index);
}

void Advance(uint32_t index, float dt) {
  TweenStore& s = St();
  Hot* h = &s.hot[index];
  if ((h->flags & kHasTarget) && !IsAlive(h->targetSlot, h->targetGeneration)) {
    KillSlot(index, false);
    return;
  }
  if (h->delayElapsed < h->delay) {
    h->delayElapsed += dt;
    if (h->delayElapsed < h->delay) return;
    dt = h->delayElapsed - h->delay;
  }
  if (!(h->flags & kStarted)) {
    Begin(index);
    h = &s.hot[index];  // Callbacks may have grown the arrays.
    if (h->state != kActive) return;
  }
  double before = h->position;
  h->position += dt;
  if (h->position >= h->total) {
    FinishNormally(index);
    return;
  }
  if (h->loops == 1 && !(h->flags & kIsSequence) && h->setter) {
    // One plain loop: the common case, kept free of the cold data.
    float e = h->ease(static_cast<float>(h->position) * h->invDuration);
    TweenValue v;
    if (h->kind == TweenKind::Float)
      v.f = h->from.f + (h->to.f - h->from.f) * e;
    else
      v = Blend(*h, e, 0);
    h->setter(v);
  } else {
    ApplyAt(index, h->position);
    h = &s.hot[index];
    if (h->duration > 0.0f && h->state == kActive) {
      int loopBefore = static_cast<int>(before / h->duration);
      int loopNow = static_cast<int>(h->position / h->duration);
      if (loopNow != loopBefore) {
        s.cold[index].completedLoops = loopNow;
        Call(s.cold[index].onStepComplete);
      }
    }
  }
  if (s.hot[index].flags & kHasOnUpdate) Call(s.cold[index].onUpdate);
}

void Settle() {
  TweenStore& s = St();
  if (s.walking > 0) return;
  if (!s.released.empty()) {
    std::vector<uint32_t> r;
    r.swap(s.released);
    for (uint32_t i : r)
      Release(i);
  }
  if (!s.activeDirty) return;
  s.activeDirty = false;
  auto& a = s.active;
  a.erase(std::remove_if(a.begin(), a.end(),
                         [&](uint32_t i) {
                           return s.hot[i].state != kActive || (s.hot[i].flags & kInSequence);
                         }),
          a.end());
}

uint32_t Allocate() {
  TweenStore& s = St();
  uint32_t index;
  if (!s.free.empty()) {
    index = s.free.back();
    s.free.pop_back();
  } else {
    index = static_cast<uint32_t>(s.hot.size());
    s.hot.emplace_back();
    s.cold.emplace_back();
  }
  Hot& h = s.hot[index];
  h.state = kActive;
  h.flags = 0;
  h.ease = GetEaseFunction(Ease::Unset);
  h.loops = 1;
  h.loopType = LoopType::Restart;
  h.position = 0.0;
  h.delay = h.delayElapsed = 0.0f;
  h.duration = 0.0f;
  h.total = 0.0;
  h.kind = TweenKind::None;
  s.active.push_back(index);
  return index;
}

template <class F>
Tween& Modify(Tween& t, F&& f) {
  if (Hot* h = Lookup(t.Index(), t.Generation())) {
    f(*h, St().cold[t.Index()]);
    RefreshFast(*h);
  }
  return t;
}

int KillMatching(bool complete, const std::function<bool(uint32_t)>& match) {
  TweenStore& s = St();
  std::vector<uint32_t> hits;
  for (uint32_t i : s.active)
    if (s.hot[i].state == kActive && !(s.hot[i].flags & kInSequence) && match(i)) hits.push_back(i);
  ++s.walking;
  for (uint32_t i : hits) {
    if (s.hot[i].state != kActive) continue;
    if (complete)
      CompleteNow(i);
    else
      KillSlot(i, true);
  }
  --s.walking;
  Settle();
  return static_cast<int>(hits.size());
}

}  // namespace

namespace detail {
Tween MakeTween(TweenKind kind, std::function<TweenValue()> getter,
                std::function<void(const TweenValue&)> setter, const TweenValue& end,
                float duration) {
  uint32_t i = Allocate();
  TweenStore& s = St();
  Hot& h = s.hot[i];
  h.kind = kind;
  h.to = end;
  h.duration = std::max(0.0f, duration);
  Retotal(h);
  h.setter = std::move(setter);
  s.cold[i].getter = std::move(getter);
  return Tween(i, h.generation);
}
}  // namespace detail

Tween& Tween::SetEase(Ease ease) {
  return Modify(*this, [ease](Hot& h, Cold& c) {
    h.ease = GetEaseFunction(ease);
    c.easeType = ease;
  });
}
Tween& Tween::SetDelay(float seconds) {
  return Modify(*this, [seconds](Hot& h, Cold&) { h.delay = std::max(0.0f, seconds); });
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  return Modify(*this, [loops, type](Hot& h, Cold&) {
    h.loops = loops < 0 ? -1 : std::max(1, loops);
    h.loopType = type;
    Retotal(h);
  });
}
Tween& Tween::SetUnscaled(bool unscaled) {
  return Modify(*this, [unscaled](Hot& h, Cold&) {
    h.flags = unscaled ? (h.flags | kUnscaled) : (h.flags & ~kUnscaled);
  });
}
Tween& Tween::SetTarget(const Object* target) {
  return Modify(*this, [target](Hot& h, Cold&) {
    if (target == nullptr) {
      h.flags &= ~kHasTarget;
      return;
    }
    h.flags |= kHasTarget;
    h.targetSlot = target->HandleSlot();
    h.targetGeneration = target->HandleGeneration();
  });
}
Tween& Tween::SetId(int64_t id) {
  return Modify(*this, [id](Hot&, Cold& c) {
    c.id = id;
    c.hasId = true;
  });
}
Tween& Tween::From(float v) {
  return Modify(*this, [v](Hot& h, Cold&) {
    h.from.f = v;
    h.flags |= kFromSet;
  });
}
Tween& Tween::From(const Vector2& v) {
  return Modify(*this, [v](Hot& h, Cold&) {
    h.from.v2 = v;
    h.flags |= kFromSet;
  });
}
Tween& Tween::From(const Vector3& v) {
  return Modify(*this, [v](Hot& h, Cold&) {
    h.from.v3 = v;
    h.flags |= kFromSet;
  });
}
Tween& Tween::From(const Color& v) {
  return Modify(*this, [v](Hot& h, Cold&) {
    h.from.c = v;
    h.flags |= kFromSet;
  });
}
Tween& Tween::From(const Quaternion& v) {
  return Modify(*this, [v](Hot& h, Cold&) {
    h.from.q = v;
    h.flags |= kFromSet;
  });
}
Tween& Tween::OnStart(std::function<void()> cb) {
  return Modify(*this, [&](Hot&, Cold& c) { c.onStart = std::move(cb); });
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
  return Modify(*this, [&](Hot& h, Cold& c) {
    h.flags = cb ? (h.flags | kHasOnUpdate) : (h.flags & ~kHasOnUpdate);
    c.onUpdate = std::move(cb);
  });
}
Tween& Tween::OnStepComplete(std::function<void()> cb) {
  return Modify(*this, [&](Hot&, Cold& c) { c.onStepComplete = std::move(cb); });
}
Tween& Tween::OnComplete(std::function<void()> cb) {
  return Modify(*this, [&](Hot&, Cold& c) { c.onComplete = std::move(cb); });
}
Tween& Tween::OnKill(std::function<void()> cb) {
  return Modify(*this, [&](Hot&, Cold& c) { c.onKill = std::move(cb); });
}

bool Tween::IsActive() const {
  return Lookup(index_, generation_) != nullptr;
}
bool Tween::IsPlaying() const {
  const Hot* h = Lookup(index_, generation_);
  return h != nullptr && !(h->flags & kPaused);
}
bool Tween::IsComplete() const {
  TweenStore& s = St();
  return index_ != 0 && index_ < s.hot.size() && s.hot[index_].generation != generation_;
}
void Tween::Pause() {
  Modify(*this, [](Hot& h, Cold&) { h.flags |= kPaused; });
}
void Tween::Play() {
  Modify(*this, [](Hot& h, Cold&) { h.flags &= ~kPaused; });
}
void Tween::Kill(bool complete) {
  if (Lookup(index_, generation_) == nullptr) return;
  if (complete)
    CompleteNow(index_);
  else
    KillSlot(index_, true);
}
void Tween::Complete() {
  Kill(true);
}
float Tween::Duration() const {
  const Hot* h = Lookup(index_, generation_);
  return h != nullptr ? h->duration : 0.0f;
}
float Tween::Elapsed() const {
  const Hot* h = Lookup(index_, generation_);
  return h != nullptr ? static_cast<float>(h->position) : 0.0f;
}
int Tween::CompletedLoops() const {
  return Lookup(index_, generation_) != nullptr ? St().cold[index_].completedLoops : 0;
}

// ---------------------------------------------------------------------------------------------

namespace {
Sequence& AddItem(Sequence& seq, SequenceItem item, bool asLast) {
  TweenStore& s = St();
  Hot* h = Lookup(seq.Index(), seq.Generation());
  if (h == nullptr) return seq;
  SequenceData* data = s.cold[seq.Index()].sequence.get();
  if (data == nullptr) return seq;
  float end = item.start + item.length;
  if (asLast) data->lastStart = item.start;
  data->items.push_back(std::move(item));
  s.hot[seq.Index()].duration = std::max(s.hot[seq.Index()].duration, end);
  Retotal(s.hot[seq.Index()]);
  return seq;
}

bool Adopt(Tween t, float& length) {
  Hot* h = Lookup(t.Index(), t.Generation());
  if (h == nullptr) return false;
  if (h->flags & kInSequence) {
    Log::Error("A tween can belong to one sequence only");
    return false;
  }
  h->flags |= kInSequence;
  St().activeDirty = true;
  double total = h->loops < 0 ? h->duration : TotalLength(*h);
  if (h->loops < 0) h->loops = 1;  // Forever is not allowed inside a timeline.
  Retotal(*h);
  length = static_cast<float>(total) + h->delay;
  return true;
}
}  // namespace

Sequence& Sequence::Append(Tween tween) {
  float length = 0.0f;
  if (!Adopt(tween, length)) return *this;
  float start = Duration();
  return AddItem(*this, {start, length, tween.Index(), tween.Generation(), nullptr}, true);
}

Sequence& Sequence::Join(Tween tween) {
  float length = 0.0f;
  if (!Adopt(tween, length)) return *this;
  SequenceData* data = IsActive() ? St().cold[index_].sequence.get() : nullptr;
  float start = data != nullptr ? data->lastStart : 0.0f;
  return AddItem(*this, {start, length, tween.Index(), tween.Generation(), nullptr}, false);
}

Sequence& Sequence::Insert(float at, Tween tween) {
  float length = 0.0f;
  if (!Adopt(tween, length)) return *this;
  return AddItem(*this, {std::max(0.0f, at), length, tween.Index(), tween.Generation(), nullptr},
                 true);
}

Sequence& Sequence::AppendInterval(float seconds) {
  Hot* h = Lookup(index_, generation_);
  if (h != nullptr) {
    h->duration += std::max(0.0f, seconds);
    Retotal(*h);
  }
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  Hot* h = Lookup(index_, generation_);
  if (h == nullptr) return *this;
  seconds = std::max(0.0f, seconds);
  for (auto& item : St().cold[index_].sequence->items)
    item.start += seconds;
  h->duration += seconds;
  Retotal(*h);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return AddItem(*this, {Duration(), 0.0f, 0, 0, std::move(callback)}, true);
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  return AddItem(*this, {std::max(0.0f, at), 0.0f, 0, 0, std::move(callback)}, false);
}

// ---------------------------------------------------------------------------------------------

Tween Tweens::Delay(float seconds, std::function<void()> onComplete) {
  uint32_t i = Allocate();
  Hot& h = St().hot[i];
  h.duration = std::max(0.0f, seconds);
  Retotal(h);
  h.ease = GetEaseFunction(Ease::Linear);
  Tween t(i, h.generation);
  t.OnComplete(std::move(onComplete));
  return t;
}

Sequence Tweens::CreateSequence() {
  uint32_t i = Allocate();
  TweenStore& s = St();
  s.hot[i].ease = GetEaseFunction(Ease::Linear);
  s.hot[i].flags |= kIsSequence;
  RefreshFast(s.hot[i]);
  s.cold[i].sequence = std::make_unique<SequenceData>();
  return Sequence(Tween(i, s.hot[i].generation));
}

int Tweens::Kill(const Object* target, bool complete) {
  if (target == nullptr) return 0;
  uint32_t slot = target->HandleSlot(), gen = target->HandleGeneration();
  TweenStore& s = St();
  return KillMatching(complete, [&](uint32_t i) {
    const Hot& h = s.hot[i];
    return (h.flags & kHasTarget) && h.targetSlot == slot && h.targetGeneration == gen;
  });
}

int Tweens::KillById(int64_t id, bool complete) {
  TweenStore& s = St();
  return KillMatching(complete, [&](uint32_t i) { return s.cold[i].hasId && s.cold[i].id == id; });
}

int Tweens::KillAll(bool complete) {
  return KillMatching(complete, [](uint32_t) { return true; });
}

int Tweens::Complete(const Object* target) {
  return Kill(target, true);
}

void Tweens::Update(float deltaTime, float unscaledDeltaTime) {
  TweenStore& s = St();
  ++s.walking;
  const size_t n = s.active.size();
  for (size_t k = 0; k < n; ++k) {
    uint32_t i = s.active[k];
    const Hot& h = s.hot[i];
    if (h.state != kActive || (h.flags & (kPaused | kInSequence))) continue;
    float dt = (h.flags & kUnscaled) ? unscaledDeltaTime : deltaTime;
    if (h.flags & kFast) {
      Hot& f = s.hot[i];
      f.position += dt;
      if (f.position < f.total) {
        TweenValue v;
        v.f =
            f.from.f + (f.to.f - f.from.f) * f.ease(static_cast<float>(f.position) * f.invDuration);
        f.setter(v);
        continue;
      }
      f.position -= dt;  // Let the full path finish it.
    }
    Advance(i, dt);
  }
  --s.walking;
  Settle();
}

int Tweens::ActiveCount() {
  TweenStore& s = St();
  int n = 0;
  for (uint32_t i : s.active)
    n += s.hot[i].state == kActive && !(s.hot[i].flags & kInSequence);
  return n;
}

int Tweens::PlayingCount(const Object* target) {
  if (target == nullptr) return 0;
  TweenStore& s = St();
  int n = 0;
  for (uint32_t i : s.active) {
    const Hot& h = s.hot[i];
    n += h.state == kActive && !(h.flags & (kInSequence | kPaused)) && (h.flags & kHasTarget) &&
         h.targetSlot == target->HandleSlot() && h.targetGeneration == target->HandleGeneration();
  }
  return n;
}

void Tweens::Reset() {
  TweenStore& s = St();
  for (size_t i = 1; i < s.hot.size(); ++i)
    if (s.hot[i].state != kFree) {
      s.hot[i].state = kFree;
      s.hot[i].setter = nullptr;
      ++s.hot[i].generation;
      s.cold[i] = Cold();
    }
  s.free.clear();
  for (uint32_t i = static_cast<uint32_t>(s.hot.size()) - 1; i >= 1; --i)
    s.free.push_back(i);
  s.active.clear();
  s.released.clear();
}

// ---------------------------------------------------------------------------------------------

namespace TweenShortcuts {

Tween Move(Transform* t, const Vector3& end, float duration) {
  Ref<Transform> r(t);
  return Tweens::To([r] { return r ? r->GetPosition() : Vector3(); },
                    [r](const Vector3& v) {
                      if (r) r->SetPosition(v);
                    },
                    end, duration)
      .SetTarget(t);
}

Tween LocalMove(Transform* t, const Vector3& end, float duration) {
  Ref<Transform> r(t);
  return Tweens::To([r] { return r ? r->GetLocalPosition() : Vector3(); },
                    [r](const Vector3& v) {
                      if (r) r->SetLocalPosition(v);
                    },
                    end, duration)
      .SetTarget(t);
}

Tween Rotate(Transform* t, const Vector3& endEuler, float duration) {
  Ref<Transform> r(t);
  return Tweens::To([r] { return r ? r->GetRotation() : Quaternion(); },
                    [r](const Quaternion& q) {
                      if (r) r->SetRotation(q);
                    },
                    Quaternion::Euler(endEuler), duration)
      .SetTarget(t);
}

Tween LocalRotate(Transform* t, const Vector3& endEuler, float duration) {
  Ref<Transform> r(t);
  return Tweens::To([r] { return r ? r->GetLocalRotation() : Quaternion(); },
                    [r](const Quaternion& q) {
                      if (r) r->SetLocalRotation(q);
                    },
                    Quaternion::Euler(endEuler), duration)
      .SetTarget(t);
}

Tween Scale(Transform* t, const Vector3& end, float duration) {
  Ref<Transform> r(t);
  return Tweens::To([r] { return r ? r->GetLocalScale() : Vector3::One(); },
                    [r](const Vector3& v) {
                      if (r) r->SetLocalScale(v);
                    },
                    end, duration)
      .SetTarget(t);
}

Tween Scale(Transform* t, float end, float duration) {
  return Scale(t, Vector3(end, end, end), duration);
}

}  // namespace TweenShortcuts

}  // namespace Engine
