// The baked animator: clip changes and cross-fades, the update routine's steps, the shader values
// it writes, and the module that runs every animator's routine once a frame.
#include "game/baked_animation/baked_animator.hpp"

#include <algorithm>
#include <random>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/core/world.hpp"

namespace {

// The rows advance at this many a second at speed 1.
constexpr float kRowsPerSecond = 60.0f;

const int kAnimTex = Engine::ShaderProperty::ID("_AnimTex");
const int kMagnitude = Engine::ShaderProperty::ID("_Magnitude");
const int kOffsetY1 = Engine::ShaderProperty::ID("_OffsetY1");
const int kOffsetY2 = Engine::ShaderProperty::ID("_OffsetY2");
const int kOffsetYLerp = Engine::ShaderProperty::ID("_OffsetYLerp");
const int kColor = Engine::ShaderProperty::ID("_Color");
const int kColorStrength = Engine::ShaderProperty::ID("_ColorStrength");

const Engine::Color kPowerUpTint(1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f);
const Engine::Color kToxicTint(0.0f, 1.0f, 0.0f, 1.0f);
constexpr float kTintStrength = 0.8f;

float Clamp(float v, int lo, int hi) {
  return std::clamp(v, static_cast<float>(lo), static_cast<float>(std::max(lo, hi)));
}

}  // namespace

// The running animators of a world, stepped once a frame from the frame after they started.
struct BakedAnimationModule : Engine::WorldModule {
  std::vector<BakedAnimator*> running;
  std::mt19937 random{0xba6edu};
  bool stepping = false;
  std::vector<BakedAnimator*> stopped;  // Stopped while stepping; dropped after the walk.

  static BakedAnimationModule& Get() {
    return Engine::World::Get().GetModule<BakedAnimationModule>();
  }
  BakedAnimationModule() {
    Engine::World::Get().AddSystem(Engine::FramePhase::Animate,
                                   [this] { StepAll(Engine::Time::DeltaTime()); });
  }
  void StepAll(float dt) {
    const int64_t frame = Engine::Time::FrameCount();
    stepping = true;
    // Animators started during the walk (by a callback) join at its end, as routines would.
    const size_t n = running.size();
    for (size_t i = 0; i < n; ++i) {
      BakedAnimator* a = running[i];
      if (!a->running_ || a->startedFrame_ >= frame) continue;
      // An enabled animator hears of its object's deactivation (OnDisable); a disabled one does
      // not, so its object is looked at here.
      if (!a->IsEnabled() && !a->GetGameObject()->ActiveInHierarchy())
        a->StopRoutine();
      else
        a->Step(dt);
    }
    stepping = false;
    if (!stopped.empty()) {
      std::erase_if(running, [](const BakedAnimator* a) { return !a->running_; });
      stopped.clear();
    }
  }
  void Remove(BakedAnimator* a) {
    if (stepping)
      stopped.push_back(a);
    else
      std::erase(running, a);
  }
};

// ---------------------------------------------------------------------------------------------
// Set-up.

void BakedAnimator::StepAll(float deltaSeconds) {
  BakedAnimationModule::Get().StepAll(deltaSeconds);
}

BakedAnimator::~BakedAnimator() {
  if (!running_) return;
  running_ = false;
  if (Engine::World* w = Engine::World::TryGet())
    if (auto* m = w->FindModule<BakedAnimationModule>()) m->Remove(this);
}

bool BakedAnimator::PrepareData() {
  if (bakedData == nullptr) {
    Engine::Log::Error("BakedAnimator on '" + GetName() + "' has no baked data");
    return false;
  }
  if (!meshRenderer) {
    Engine::Log::Error("BakedAnimator on '" + GetName() + "' has no mesh renderer");
    return false;
  }
  bakedData->CacheDict();
  if (Engine::MeshFilter* filter = meshFilter.Get()) filter->SetMesh(bakedData->Mesh());
  SetMaterialValues();
  return true;
}

void BakedAnimator::SetMaterialValues() {
  for (auto* list : {&materials, &materialsAngry})
    for (const std::shared_ptr<Engine::Material>& m : *list) {
      if (!m) continue;
      m->SetTexture(kAnimTex, bakedData->Texture());
      m->SetFloat(kMagnitude, bakedData->Magnitude());
    }
}

void BakedAnimator::Initialize() {
  if (isInitialized_) return;
  isInitialized_ = true;
  isToxic = false;
  isPowerUp = false;
  if (!PrepareData()) return;
  const ClipData* first = bakedData->DefaultClip();
  if (first == nullptr) {
    Engine::Log::Error("Baked animation '" + bakedData->GetName() +
                       "' has no default clip to play on '" + GetName() + "'");
    return;
  }
  Play(first->Name(), 0.0f);
  // Copies in a crowd start on different rows, so they do not move in step.
  if (first->FrameEnd() > first->FrameStart()) {
    std::uniform_int_distribution<int> row(first->FrameStart(), first->FrameEnd() - 1);
    currentFrame = static_cast<float>(row(BakedAnimationModule::Get().random));
  }
  StartRoutine();
}

void BakedAnimator::ShowFirstFrame() {
  if (!PrepareData()) return;
  const ClipData* first = bakedData->DefaultClip();
  if (first == nullptr) {
    Engine::Log::Error("Baked animation '" + bakedData->GetName() + "' has no default clip");
    return;
  }
  currentClipData = first;
  currentFrame = static_cast<float>(first->FrameStart());
  prevClipData = nullptr;
  transitionTime = remainTransitionTime = 0.0f;
  // A still pose is written once, so it is written whether or not the renderer was in view.
  WritePose();
}

void BakedAnimator::CleanUp() {
  if (isCleaned_) return;
  isCleaned_ = true;
  StopRoutine();
}

void BakedAnimator::SetTransition(std::unordered_map<std::string, std::string> table) {
  transitionDict = std::move(table);
}

void BakedAnimator::SetAngry(bool angry) {
  if (materialsAngry.empty()) return;
  if (Engine::MeshRenderer* r = meshRenderer.Get())
    r->SetSharedMaterials(angry ? materialsAngry : materials);
}

void BakedAnimator::OnDisable() {
  // As for a routine: deactivating the object (or destroying it) ends the update routine;
  // disabling only the component does not.
  if (IsDestroyed() || !GetGameObject()->ActiveInHierarchy()) StopRoutine();
}

// ---------------------------------------------------------------------------------------------
// Clips and callbacks.

void BakedAnimator::Play(std::string_view clipName, float normalizedTransitionTime) {
  if (bakedData == nullptr) {
    Engine::Log::Error("BakedAnimator on '" + GetName() + "' cannot play '" +
                       std::string(clipName) + "' without baked data");
    return;
  }
  const ClipData* next = bakedData->GetClipData(clipName);
  if (next == nullptr) {
    Engine::Log::Error("BakedAnimator on '" + GetName() + "' cannot play the unknown clip '" +
                       std::string(clipName) + "'");
    return;
  }
  prevClipData = currentClipData;
  prevFrame = currentFrame;
  currentClipData = next;
  currentFrame = static_cast<float>(next->FrameStart());
  transitionTime = remainTransitionTime = next->Duration() * normalizedTransitionTime;
  endReached_ = false;  // An end the old clip reached is not reported once it is replaced.
  Fire(OnAnimationStartEvent, next->Name());
}

int BakedAnimator::AddAnimationStartCallback(AnimationCallback callback) {
  OnAnimationStartEvent.push_back({nextCallbackId_, std::move(callback)});
  return nextCallbackId_++;
}

int BakedAnimator::AddAnimationEndCallback(AnimationCallback callback) {
  OnAnimationEndEvent.push_back({nextCallbackId_, std::move(callback)});
  return nextCallbackId_++;
}

void BakedAnimator::RemoveAnimationStartCallback(int id) {
  std::erase_if(OnAnimationStartEvent, [id](const Callback& c) { return c.id == id; });
}

void BakedAnimator::RemoveAnimationEndCallback(int id) {
  std::erase_if(OnAnimationEndEvent, [id](const Callback& c) { return c.id == id; });
}

void BakedAnimator::Fire(const std::vector<Callback>& list, const std::string& clipName) {
  if (list.empty()) return;
  const std::vector<Callback> calls = list;  // A callback may add or remove callbacks.
  for (const Callback& c : calls)
    c.call(clipName);
}

// ---------------------------------------------------------------------------------------------
// The update routine.

void BakedAnimator::StartRoutine() {
  if (running_) return;
  running_ = true;
  endReached_ = false;
  startedFrame_ = Engine::Time::FrameCount();
  BakedAnimationModule::Get().running.push_back(this);
  UpdateAnimation();  // The first step, in the frame it starts.
}

void BakedAnimator::StopRoutine() {
  if (!running_) return;
  running_ = false;
  BakedAnimationModule::Get().Remove(this);
}

void BakedAnimator::Step(float dt) {
  if (endReached_) {
    endReached_ = false;
    const std::string name = currentClipData->Name();
    Fire(OnAnimationEndEvent, name);
    if (currentClipData->Loop()) {
      currentFrame = static_cast<float>(currentClipData->FrameStart());
      Fire(OnAnimationStartEvent, name);
    } else if (auto next = transitionDict.find(name); next != transitionDict.end()) {
      Play(next->second, 0.1f);
    }
    UpdateAnimation();
    return;
  }
  if (remainTransitionTime > 0.0f) remainTransitionTime -= dt;
  if (prevClipData != nullptr && prevFrame < static_cast<float>(prevClipData->FrameEnd()))
    prevFrame += speed * prevClipData->Speed() * dt * kRowsPerSecond;
  if (currentClipData != nullptr &&
      currentFrame < static_cast<float>(currentClipData->FrameEnd())) {
    currentFrame += speed * currentClipData->Speed() * dt * kRowsPerSecond;
    if (currentFrame >= static_cast<float>(currentClipData->FrameEnd())) endReached_ = true;
  }
  UpdateAnimation();
}

void BakedAnimator::UpdateAnimation() {
  const Engine::MeshRenderer* r = meshRenderer.Get();
  if (r == nullptr || !r->IsVisible()) return;
  WritePose();
}

void BakedAnimator::WritePose() {
  Engine::MeshRenderer* r = meshRenderer.Get();
  if (r == nullptr || currentClipData == nullptr || bakedData == nullptr || !bakedData->Texture())
    return;
  if (mpbOwner_ != r) {
    mpb = &r->MutablePropertyBlock();
    mpbOwner_ = r;
  }
  const float h = static_cast<float>(std::max(1, bakedData->Texture()->Height()));
  const ClipData& cur = *currentClipData;
  const float y1 = Clamp(currentFrame, cur.FrameStart(), cur.FrameEnd()) / h;
  const float y2 = prevClipData != nullptr
                       ? Clamp(prevFrame, prevClipData->FrameStart(), prevClipData->FrameEnd()) / h
                       : y1;
  float weight = 0.0f;
  if (transitionTime > 0.0f) {
    const float ratio = remainTransitionTime / transitionTime;
    weight = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
  }
  mpb->SetFloat(kOffsetY1, y1);
  mpb->SetFloat(kOffsetY2, y2);
  mpb->SetFloat(kOffsetYLerp, weight);
  const bool tinted = isPowerUp || isToxic;
  mpb->SetColor(kColor, isPowerUp ? kPowerUpTint : (isToxic ? kToxicTint : Engine::Color::White()));
  mpb->SetFloat(kColorStrength, tinted ? kTintStrength : 0.0f);
}
