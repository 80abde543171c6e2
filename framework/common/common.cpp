// The common behaviours.
#include "framework/common/common.hpp"

#include <random>

#include "engine/camera/camera.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::Common {

namespace {

std::mt19937& Random() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void Billboard::LateUpdate() {
  Variables::CameraVariable* v = mainCamera.Get();
  Engine::Camera* camera = v != nullptr ? v->Value().Get() : nullptr;
  if (camera != nullptr) GetTransform()->SetRotation(camera->GetTransform()->GetRotation());
}

void DisableOnCreate::Awake() {
  GetGameObject()->SetActive(false);
}

void KeepFollow::Update() {
  if (Engine::Transform* t = target.Get()) GetTransform()->SetPosition(t->GetPosition() + offset);
}

void Rotator::Update() {
  GetTransform()->Rotate(axis, speed * Engine::Time::UnscaledDeltaTime(), space);
}

void PulseAnimation::DoEnable() {
  if (randomStart) duration = std::uniform_real_distribution<float>(0.15f, 1.0f)(Random());
  if (!setScale) {
    originalScale = GetTransform()->GetLocalScale();
    setScale = true;
  }
  Pulse();
}

void PulseAnimation::Pulse() {
  Engine::Tweens::Kill(this);
  Engine::Transform* t = GetTransform();
  t->SetLocalScale(originalScale);
  Engine::TweenShortcuts::Scale(t, originalScale * scale, duration)
      .SetEase(ease)
      .SetLoops(-1, Engine::LoopType::Yoyo)
      .SetTarget(this);
}

void PlayAudioRandom::PlayOneShot() {
  if (playOneTime && played) return;
  if (audioClips.empty()) {
    DebugUtils::Quillog::LogError("PlayAudioRandom on '" + GetName() + "' has no clips to play");
    return;
  }
  played = true;
  const size_t pick = std::uniform_int_distribution<size_t>(0, audioClips.size() - 1)(Random());
  if (Engine::AudioSource* source = audioSource.Get()) source->PlayOneShot(audioClips[pick]);
}

void PlayAudioRandom::DoEnable() {
  if (playWhenEnabled) PlayOneShot();
}

}  // namespace Quillmoor::Common
