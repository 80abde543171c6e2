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

// Every animator's run-time state, in fixed blocks of dense arrays (one entry per animator, for
// its life), so the animators' references to their entries stay valid as the blocks grow.
struct BakedAnimator::Slot {
  struct Block;
  Block* block;
  uint32_t index;  // Within the block.
  uint32_t id;     // Over all blocks.
};

struct BakedAnimator::Slot::Block {
  static constexpr uint32_t kSize = 256;
  // kSharedRenderer: another animator mirrors the renderer's visibility, so it is asked.
  enum : uint8_t { kRunning = 1, kEndReached = 2, kDisabled = 4, kSharedRenderer = 8 };
  // Walked every frame.
  uint8_t state[kSize] = {};
  int64_t startedFrame[kSize] = {};
  const ClipData* currentClip[kSize] = {};
  const ClipData* prevClip[kSize] = {};
  float currentFrame[kSize] = {};
  float prevFrame[kSize] = {};
  float transitionTime[kSize] = {};
  float remainTransitionTime[kSize] = {};
  float speed[kSize] = {};
  bool toxic[kSize] = {};
  bool powerUp[kSize] = {};
  // The renderer's visibility, which the renderer keeps up to date (MirrorVisibility).
  bool visible[kSize] = {};
  // Where a visible animator's pose goes: its renderer, the renderer's block, the texture's
  // height (0: no texture to show).
  Engine::Ref<Engine::MeshRenderer> renderer[kSize];
  Engine::MaterialPropertyBlock* block[kSize] = {};
  const Engine::MeshRenderer* blockOwner[kSize] = {};
  float height[kSize] = {};
  // For the rare paths: clip ends and disabled animators.
  BakedAnimator* owner[kSize] = {};
};

namespace {

using Block = BakedAnimator::Slot::Block;

// The pose of entry `k` into its renderer's block.
void WriteEntryPose(Block& b, uint32_t k, Engine::MeshRenderer* r) {
  const ClipData* current = b.currentClip[k];
  if (current == nullptr || b.height[k] <= 0.0f) return;
  if (b.blockOwner[k] != r) {
    b.block[k] = &r->MutablePropertyBlock();
    b.blockOwner[k] = r;
  }
  const float h = b.height[k];
  const float y1 = Clamp(b.currentFrame[k], current->FrameStart(), current->FrameEnd()) / h;
  const ClipData* prev = b.prevClip[k];
  const float y2 =
      prev != nullptr ? Clamp(b.prevFrame[k], prev->FrameStart(), prev->FrameEnd()) / h : y1;
  float weight = 0.0f;
  if (b.transitionTime[k] > 0.0f) {
    const float ratio = b.remainTransitionTime[k] / b.transitionTime[k];
    weight = ratio < 0.0f ? 0.0f : std::min(ratio, 1.0f);
  }
  Engine::MaterialPropertyBlock* mpb = b.block[k];
  mpb->SetFloat(kOffsetY1, y1);
  mpb->SetFloat(kOffsetY2, y2);
  mpb->SetFloat(kOffsetYLerp, weight);
  const bool powerUp = b.powerUp[k], toxic = b.toxic[k];
  mpb->SetColor(kColor, powerUp ? kPowerUpTint : (toxic ? kToxicTint : Engine::Color::White()));
  mpb->SetFloat(kColorStrength, powerUp || toxic ? kTintStrength : 0.0f);
}

void WriteEntryPoseIfVisible(Block& b, uint32_t k) {
  const bool shared = (b.state[k] & Block::kSharedRenderer) != 0;
  if (!b.visible[k] && !shared) return;
  Engine::MeshRenderer* r = b.renderer[k].Get();
  if (r == nullptr || (shared && !r->IsVisible())) return;
  WriteEntryPose(b, k, r);
}

// Entry `k` stops mirroring its renderer's visibility.
void Unmirror(Block& b, uint32_t k) {
  if (Engine::MeshRenderer* r = b.renderer[k].Get())
    if (r->VisibilityMirror() == &b.visible[k]) r->MirrorVisibility(nullptr);
  b.visible[k] = false;
}

}  // namespace

// The animators of a world, their state in blocks of dense arrays; the running ones stepped once
// a frame from the frame after they started.
struct BakedAnimationModule : Engine::WorldModule {
  std::vector<std::unique_ptr<Block>> blocks;
  uint32_t used = 0;           // Entries ever taken; those below it are walked.
  std::vector<uint32_t> free;  // Entries given back, taken again first.
  std::mt19937 random{0xba6edu};

  static BakedAnimationModule& Get() {
    return Engine::World::Get().GetModule<BakedAnimationModule>();
  }
  BakedAnimationModule() {
    Engine::World::Get().AddSystem(Engine::FramePhase::Animate,
                                   [this] { StepAll(Engine::Time::DeltaTime()); });
  }
  BakedAnimator::Slot Take(BakedAnimator* owner) {
    uint32_t i;
    if (!free.empty()) {
      i = free.back();
      free.pop_back();
    } else {
      i = used++;
      if (i / Block::kSize >= blocks.size()) blocks.push_back(std::make_unique<Block>());
    }
    Block& b = *blocks[i / Block::kSize];
    const uint32_t k = i % Block::kSize;
    b.state[k] = 0;
    b.startedFrame[k] = -1;
    b.currentClip[k] = b.prevClip[k] = nullptr;
    b.currentFrame[k] = b.prevFrame[k] = 0.0f;
    b.transitionTime[k] = b.remainTransitionTime[k] = 0.0f;
    b.speed[k] = 1.0f;
    b.toxic[k] = b.powerUp[k] = false;
    b.visible[k] = false;
    b.renderer[k] = nullptr;
    b.block[k] = nullptr;
    b.blockOwner[k] = nullptr;
    b.height[k] = 0.0f;
    b.owner[k] = owner;
    return {&b, k, i};
  }
  // A freed entry is skipped by a walk under way (it is no longer running) and may be taken
  // again at once: one taken during a walk has not started before the walk's frame.
  void Give(uint32_t i) {
    Block& b = *blocks[i / Block::kSize];
    const uint32_t k = i % Block::kSize;
    b.state[k] = 0;
    b.owner[k] = nullptr;
    Unmirror(b, k);
    b.renderer[k] = nullptr;
    free.push_back(i);
  }
  Block& BlockOf(uint32_t i) { return *blocks[i / Block::kSize]; }
  // The state bits of entry `id` of the current world's module; null without one (at teardown).
  static uint8_t* StateOf(uint32_t id) {
    Engine::World* w = Engine::World::TryGet();
    auto* m = w != nullptr ? w->FindModule<BakedAnimationModule>() : nullptr;
    if (m == nullptr || id >= m->used) return nullptr;
    return &m->BlockOf(id).state[id % Block::kSize];
  }

  void StepAll(float dt) {
    const int64_t frame = Engine::Time::FrameCount();
    // Animators started during the walk (by a callback) join at its end, as routines would.
    const uint32_t n = used;
    for (uint32_t first = 0; first < n; first += Block::kSize) {
      Block& b = *blocks[first / Block::kSize];
      const uint32_t count = std::min(Block::kSize, n - first);
      for (uint32_t k = 0; k < count; ++k) {
        const uint8_t state = b.state[k];
        if ((state & Block::kRunning) == 0 || b.startedFrame[k] >= frame) continue;
        // An enabled animator hears of its object's deactivation (OnDisable); a disabled one
        // does not, so its object is looked at here.
        if ((state & Block::kDisabled) != 0 && !b.owner[k]->GetGameObject()->ActiveInHierarchy()) {
          b.owner[k]->StopRoutine();
          continue;
        }
        if ((state & Block::kEndReached) != 0) {
          b.owner[k]->EndClip();
          continue;
        }
        if (b.remainTransitionTime[k] > 0.0f) b.remainTransitionTime[k] -= dt;
        if (const ClipData* prev = b.prevClip[k];
            prev != nullptr && b.prevFrame[k] < static_cast<float>(prev->FrameEnd()))
          b.prevFrame[k] += b.speed[k] * prev->Speed() * dt * kRowsPerSecond;
        if (const ClipData* current = b.currentClip[k];
            current != nullptr && b.currentFrame[k] < static_cast<float>(current->FrameEnd())) {
          b.currentFrame[k] += b.speed[k] * current->Speed() * dt * kRowsPerSecond;
          if (b.currentFrame[k] >= static_cast<float>(current->FrameEnd()))
            b.state[k] |= Block::kEndReached;
        }
        WriteEntryPoseIfVisible(b, k);
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Set-up.

void BakedAnimator::StepAll(float deltaSeconds) {
  BakedAnimationModule::Get().StepAll(deltaSeconds);
}

BakedAnimator::BakedAnimator() : BakedAnimator(BakedAnimationModule::Get().Take(this)) {}

BakedAnimator::BakedAnimator(Slot s)
    : currentClipData(s.block->currentClip[s.index]),
      currentFrame(s.block->currentFrame[s.index]),
      prevClipData(s.block->prevClip[s.index]),
      prevFrame(s.block->prevFrame[s.index]),
      transitionTime(s.block->transitionTime[s.index]),
      remainTransitionTime(s.block->remainTransitionTime[s.index]),
      mpb(s.block->block[s.index]),
      speed(s.block->speed[s.index]),
      isToxic(s.block->toxic[s.index]),
      isPowerUp(s.block->powerUp[s.index]),
      slot_(s.id) {}

BakedAnimator::~BakedAnimator() {
  // The module goes with its world; then there is nothing to give back.
  if (Engine::World* w = Engine::World::TryGet())
    if (auto* m = w->FindModule<BakedAnimationModule>()) m->Give(slot_);
}

bool BakedAnimator::IsRunning() const {
  const uint8_t* state = BakedAnimationModule::StateOf(slot_);
  return state != nullptr && (*state & Block::kRunning) != 0;
}

void BakedAnimator::RefreshTarget() {
  Block& b = BakedAnimationModule::Get().BlockOf(slot_);
  const uint32_t k = slot_ % Block::kSize;
  Engine::MeshRenderer* r = meshRenderer.Get();
  if (b.renderer[k].Get() != r) {
    Unmirror(b, k);
    b.renderer[k] = meshRenderer;
  }
  b.state[k] &= ~Block::kSharedRenderer;
  if (r != nullptr) {
    if (r->VisibilityMirror() == nullptr || r->VisibilityMirror() == &b.visible[k])
      r->MirrorVisibility(&b.visible[k]);
    else
      b.state[k] |= Block::kSharedRenderer;
  }
  const Engine::Texture2D* tex = bakedData != nullptr ? bakedData->Texture().get() : nullptr;
  b.height[k] = tex != nullptr ? static_cast<float>(std::max(1, tex->Height())) : 0.0f;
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

void BakedAnimator::OnEnable() {
  if (uint8_t* state = BakedAnimationModule::StateOf(slot_)) *state &= ~Block::kDisabled;
}

void BakedAnimator::OnDisable() {
  // As for a routine: deactivating the object (or destroying it) ends the update routine;
  // disabling only the component does not, and the step then watches the object.
  if (IsDestroyed() || !GetGameObject()->ActiveInHierarchy())
    StopRoutine();
  else if (uint8_t* state = BakedAnimationModule::StateOf(slot_))
    *state |= Block::kDisabled;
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
  // An end the old clip reached is not reported once it is replaced.
  if (uint8_t* state = BakedAnimationModule::StateOf(slot_)) *state &= ~Block::kEndReached;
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
  Block& b = BakedAnimationModule::Get().BlockOf(slot_);
  const uint32_t k = slot_ % Block::kSize;
  if ((b.state[k] & Block::kRunning) != 0) return;
  b.state[k] = Block::kRunning | (IsEnabled() ? 0 : Block::kDisabled);
  b.startedFrame[k] = Engine::Time::FrameCount();
  UpdateAnimation();  // The first step, in the frame it starts.
}

void BakedAnimator::StopRoutine() {
  if (uint8_t* state = BakedAnimationModule::StateOf(slot_))
    *state &= ~(Block::kRunning | Block::kEndReached);
}

void BakedAnimator::EndClip() {
  *BakedAnimationModule::StateOf(slot_) &= ~Block::kEndReached;
  const std::string name = currentClipData->Name();
  Fire(OnAnimationEndEvent, name);
  if (currentClipData->Loop()) {
    currentFrame = static_cast<float>(currentClipData->FrameStart());
    Fire(OnAnimationStartEvent, name);
  } else if (auto next = transitionDict.find(name); next != transitionDict.end()) {
    Play(next->second, 0.1f);
  }
  UpdateAnimation();
}

void BakedAnimator::UpdateAnimation() {
  RefreshTarget();
  WriteEntryPoseIfVisible(BakedAnimationModule::Get().BlockOf(slot_), slot_ % Block::kSize);
}

void BakedAnimator::WritePose() {
  RefreshTarget();
  if (Engine::MeshRenderer* r = meshRenderer.Get())
    WriteEntryPose(BakedAnimationModule::Get().BlockOf(slot_), slot_ % Block::kSize, r);
}
