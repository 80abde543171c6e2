// The audio manager and the coin effect.
#include "game/screens/audio_manager.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/services/vibration.hpp"
#include "game/screens/screen_common.hpp"

using Engine::Ref;

// ---------------------------------------------------------------------------------------------
// AudioManager

void AudioManager::Awake() {
  m_AudioSource = GetComponent<Engine::AudioSource>();
  if (!m_AudioSource)
    Engine::Log::Error("AudioManager on '" + GetName() + "' has no audio source beside it");
}

void AudioManager::Start() {
  UpdateVolume();
  Ref<AudioManager> self = this;
  OnPlayAudio = EventCallback([self](const std::any& param) {
    if (!self) return;
    const auto* sound = std::any_cast<EventSound>(&param);
    if (sound == nullptr) {
      Engine::Log::Warning("PlayAudio needs an EventSound payload");
      return;
    }
    std::shared_ptr<Engine::AudioClip> clip = self->ClipOf(*sound);
    if (!clip) {
      Engine::Log::Warning("AudioManager has no clip for sound " +
                           std::to_string(static_cast<int>(*sound)));
      return;
    }
    self->PlayAudio(clip);
  });
  OnPlayAudioChange = EventCallback([self](const std::any& param) {
    if (!self) return;
    if (const auto* clip = std::any_cast<std::shared_ptr<Engine::AudioClip>>(&param))
      self->PlayAudio(*clip);
    else
      Engine::Log::Warning("PlayAudioChange needs an audio clip payload");
  });
  onChangeSound_ = EventCallback([self](const std::any&) {
    if (self) self->UpdateVolume();
  });
  EventDispatcher* dispatcher = EventDispatcher::Instance();
  dispatcher->RegisterListener(EventID::PlayAudio, OnPlayAudio);
  dispatcher->RegisterListener(EventID::PlayAudioChange, OnPlayAudioChange);
  dispatcher->RegisterListener(EventID::OnChangeSound, onChangeSound_);
}

void AudioManager::OnDisable() {
  if (!EventDispatcher::HasInstance()) return;  // Shutting down: nothing is left to remove.
  EventDispatcher::Instance()->RemoveListener(EventID::PlayAudio, OnPlayAudio);
  EventDispatcher::Instance()->RemoveListener(EventID::PlayAudioChange, OnPlayAudioChange);
}

void AudioManager::OnDestroy() {
  // The volume listener outlives a disable, not the manager.
  if (EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::OnChangeSound, onChangeSound_);
}

void AudioManager::PlayAudio(const std::shared_ptr<Engine::AudioClip>& audioClip) {
  if (audioClip && m_AudioSource) m_AudioSource->PlayOneShot(audioClip);
}

std::shared_ptr<Engine::AudioClip> AudioManager::ClipOf(EventSound sound) const {
  const auto index = static_cast<size_t>(sound);
  if (static_cast<int>(sound) < 0 || index >= audioClips.size()) return nullptr;
  return audioClips[index];
}

void AudioManager::UpdateVolume() {
  if (m_AudioSource) m_AudioSource->SetVolume(Screens::Save().Sound ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------------------------------------
// EffectCoin

void EffectCoin::Awake() {
  if (target) targetPosition = target->GetPosition();
  if (!coinTemplate) {
    Engine::Log::Error("EffectCoin on '" + GetName() + "' has no coin template");
  } else {
    for (int i = 0; i < maxCoin; ++i) {
      Engine::GameObject* coin = coinTemplate->Instantiate(GetTransform());
      coin->SetActive(false);
      coinQueue.emplace_back(coin);
    }
  }
  Ref<EffectCoin> self = this;
  onEffectCoin_ = EventCallback([self](const std::any&) {
    if (self) self->Animate();
  });
  EventDispatcher::Instance()->RegisterListener(EventID::EffectCoin, onEffectCoin_);
}

void EffectCoin::OnDestroy() {
  if (EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::EffectCoin, onEffectCoin_);
}

float EffectCoin::Uniform(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(rng_);
}

void EffectCoin::Animate() {
  EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, EventSound::Coin);
  const Engine::Vector3 origin = GetTransform()->GetPosition();
  Ref<EffectCoin> self = this;
  for (int i = 0; i < maxCoin; ++i) {
    if (coinQueue.empty()) continue;
    Ref<Engine::GameObject> coin = coinQueue.front();
    coinQueue.pop_front();
    if (!coin) continue;  // Destroyed from outside; the burst is one coin short.
    coin->SetActive(true);
    const float a = Uniform(-spread, spread);
    const float b = Uniform(-spread, spread);
    coin->GetTransform()->SetPosition(origin + Engine::Vector3(a, b, 0.0f));
    ++inFlight_;
    Engine::TweenShortcuts::Move(coin->GetTransform(), targetPosition,
                                 Uniform(minAnimDuration, maxAnimDuration))
        .SetEase(ease)
        .OnComplete([self, coin] {
          if (!self || !coin) return;
          --self->inFlight_;
          if (Screens::Save().Vibrate) Engine::Services::Vibration()->Vibrate(50);
          coin->SetActive(false);
          self->coinQueue.push_back(coin);
        });
  }
}
