// The crowd: starting its animators, random reactions and the cheer for a caged human.
#include "game/level/crowd.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "game/level/game_manager.hpp"

void Crowd::Start() {
  std::unordered_map<std::string, std::string> back;
  for (const std::string& clip : clipsNowAndThen)
    back[clip] = clipIdle;
  back[clipCheer] = clipIdle;
  for (const Engine::Ref<BakedAnimator>& ref : spectators)
    if (BakedAnimator* a = ref.Get()) {
      a->Initialize();
      a->SetTransition(back);
    }
}

void Crowd::CheerAll() {
  const float now = static_cast<float>(Engine::Time::GetTime());
  pending_.clear();
  const size_t n = spectators.size();
  for (size_t i = 0; i < n; ++i)
    pending_.emplace_back(
        now + cheerSweep * static_cast<float>(i) / static_cast<float>(std::max<size_t>(1, n - 1)),
        i);
  std::reverse(pending_.begin(), pending_.end());
}

void Crowd::Update() {
  if (spectators.empty()) return;
  // A human fewer: the stands cheer.
  if (const Velora::GameManager* gm = Velora::GameManager::instance.Get()) {
    const int left = gm->GetCurrentHuman();
    if (humansLeft_ >= 0 && left < humansLeft_) CheerAll();
    humansLeft_ = left;
  }
  const float now = static_cast<float>(Engine::Time::GetTime());
  while (!pending_.empty() && pending_.back().first <= now) {
    if (BakedAnimator* a = spectators[pending_.back().second].Get()) a->Play(clipCheer, 0.1f);
    pending_.pop_back();
  }
  reactTimer_ -= Engine::Time::DeltaTime();
  if (reactTimer_ > 0.0f || clipsNowAndThen.empty()) return;
  reactTimer_ = reactEvery;
  seed_ = seed_ * 1664525u + 1013904223u;
  BakedAnimator* a = spectators[(seed_ >> 8) % spectators.size()].Get();
  if (a != nullptr && a->currentClipData != nullptr && a->currentClipData->Name() == clipIdle)
    a->Play(clipsNowAndThen[(seed_ >> 4) % clipsNowAndThen.size()], 0.2f);
}
