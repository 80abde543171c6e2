// The level's visual feedback: the miss's jolt, the cage's burst and the win's confetti.
#include "game/effects/level_feedback.hpp"

#include <algorithm>
#include <any>
#include <cmath>

#include "engine/camera/camera.hpp"
#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/event_sound.hpp"

namespace Velora {

using Engine::Color;
using Engine::Ref;
using Engine::Vector3;

namespace {

// One shake at a time, found by this id.
constexpr int64_t kShakeId = 0x5ea4e;
constexpr float kTau = 6.28318531f;

void SetAlpha(Engine::GameObject* go, float alpha) {
  for (Engine::Graphic* g : go->GetComponentsInChildren<Engine::Graphic>(true))
    g->SetColor(g->GetColor().WithAlpha(alpha));
}

}  // namespace

void LevelFeedback::Start() {
  // The miss's sound is where the miss is known; the jolt goes with it.
  // The win's fanfare opens the result: confetti falls in front of it as its card waits.
  Ref<LevelFeedback> self = this;
  onPlayAudio_ = EventCallback([self](const std::any& param) {
    const auto* sound = std::any_cast<EventSound>(&param);
    if (!self || sound == nullptr) return;
    if (*sound == EventSound::Win) self->Confetti();
    if (*sound != EventSound::HoldMiss) return;
    if (Engine::Camera* main = Engine::Camera::GetMain())
      self->Shake(main->GetTransform(), self->missShake, self->missShakeSeconds);
  });
  EventDispatcher::Instance()->RegisterListener(EventID::PlayAudio, onPlayAudio_);
}

void LevelFeedback::OnDestroy() {
  if (EventDispatcher::HasInstance())
    EventDispatcher::Instance()->RemoveListener(EventID::PlayAudio, onPlayAudio_);
  for (const Ref<Engine::GameObject>& p : particles_)
    if (p) Engine::Object::Destroy(p.Get());
}

LevelFeedback* LevelFeedback::Find() {
  return Engine::GameObject::FindObjectOfType<LevelFeedback>();
}

float LevelFeedback::Uniform(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(rng_);
}

int LevelFeedback::Particles() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(),
                                        [](const Ref<Engine::GameObject>& p) { return bool(p); }));
}

Engine::GameObject* LevelFeedback::Make(const Ref<Engine::Template>& from) {
  if (!from || !layer) return nullptr;
  // Dead ones make room first, so the list stays as long as what is on the screen.
  std::erase_if(particles_, [](const Ref<Engine::GameObject>& p) { return !p; });
  Engine::GameObject* go = from->Instantiate(layer.Get());
  if (go != nullptr) particles_.emplace_back(go);
  return go;
}

void LevelFeedback::Shake(Engine::Transform* t, float degrees, float seconds) {
  if (t == nullptr || seconds <= 0.0f) return;
  Engine::Tweens::KillById(kShakeId, true);  // Back at rest before the next.
  Ref<Engine::Transform> target = t;
  const Engine::Quaternion rest = t->GetLocalRotation();
  const float phase = Uniform(0.0f, kTau);
  Engine::Tweens::Value(0.0f, 1.0f, seconds,
                        [target, rest, degrees, phase](float p) {
                          if (!target) return;
                          // A few quick swings, dying away.
                          const float fade = (1.0f - p) * (1.0f - p);
                          const float a = p * 26.0f + phase;
                          target->SetLocalRotation(
                              rest * Engine::Quaternion::Euler(std::cos(a * 1.3f) * 0.6f * degrees *
                                                                   fade,
                                                               std::sin(a) * degrees * fade, 0.0f));
                        })
      .SetId(kShakeId)
      .OnComplete([target, rest] {
        if (target) target->SetLocalRotation(rest);
      });
}

void LevelFeedback::Burst(const Vector3& world, const std::string& text) {
  Engine::Camera* camera = Engine::Camera::GetMain();
  if (camera == nullptr || !layer) return;
  const Vector3 at = camera->WorldToScreenPoint(world);
  if (at.z <= 0.0f) return;
  const Vector3 centre(at.x, at.y, 0.0f);
  // Reference units to pixels: the layer's canvas scale.
  const float unit = layer->GetLossyScale().x;
  for (int i = 0; i < sparks; ++i) {
    Engine::GameObject* spark = Make(sparkTemplate);
    if (spark == nullptr) break;
    Engine::Transform* t = spark->GetTransform();
    t->SetPosition(centre);
    if (!sparkColors.empty())
      if (auto* image = spark->GetComponent<Engine::Image>())
        image->SetColor(sparkColors[static_cast<size_t>(i) % sparkColors.size()]);
    const float angle = kTau * (i + Uniform(-0.3f, 0.3f)) / static_cast<float>(sparks);
    const float reach = Uniform(150.0f, 260.0f) * unit;
    const float seconds = Uniform(0.45f, 0.7f);
    t->SetLocalScale(Vector3::One() * Uniform(0.7f, 1.2f));
    Ref<Engine::GameObject> ref = spark;
    Engine::TweenShortcuts::Move(t, centre + Vector3(std::cos(angle), std::sin(angle), 0) * reach,
                                 seconds)
        .SetEase(Engine::Ease::OutQuad)
        .OnComplete([ref] {
          if (ref) Engine::Object::Destroy(ref.Get());
        });
    Engine::TweenShortcuts::Scale(t, 0.0f, seconds).SetEase(Engine::Ease::InQuad);
  }
  if (Engine::GameObject* label = Make(plusTemplate)) {
    Engine::Transform* t = label->GetTransform();
    t->SetPosition(centre);
    for (Engine::Text* words : label->GetComponentsInChildren<Engine::Text>(true))
      words->SetText(text);
    t->SetLocalScale(Vector3::One() * 0.4f);
    Engine::TweenShortcuts::Scale(t, 1.0f, 0.3f).SetEase(Engine::Ease::OutBack);
    Ref<Engine::GameObject> ref = label;
    Engine::TweenShortcuts::Move(t, centre + Vector3(0, 200.0f * unit, 0), 1.1f)
        .SetEase(Engine::Ease::OutQuad)
        .OnComplete([ref] {
          if (ref) Engine::Object::Destroy(ref.Get());
        });
    // Readable first, then gone.
    Engine::Tweens::Value(1.0f, 0.0f, 0.45f,
                          [ref](float a) {
                            if (ref) SetAlpha(ref.Get(), a);
                          })
        .SetDelay(0.65f)
        .SetTarget(label);
  }
}

void LevelFeedback::Confetti() {
  if (!layer) return;
  const float width = static_cast<float>(Engine::Screen::Width());
  const float height = static_cast<float>(Engine::Screen::Height());
  const float unit = layer->GetLossyScale().x;
  for (int i = 0; i < confettiPieces; ++i) {
    Engine::GameObject* piece = Make(confettiTemplate);
    if (piece == nullptr) break;
    Engine::Transform* t = piece->GetTransform();
    if (!confettiColors.empty())
      if (auto* image = piece->GetComponent<Engine::Image>())
        image->SetColor(confettiColors[static_cast<size_t>(i) % confettiColors.size()]);
    // Spread evenly across the width, a little jitter each, so no stretch of sky stays bare.
    const float x = width * (i + Uniform(0.1f, 0.9f)) / static_cast<float>(confettiPieces);
    const Vector3 from(x, height + Uniform(20.0f, 220.0f) * unit, 0.0f);
    const Vector3 to(x + Uniform(-180.0f, 180.0f) * unit, -60.0f * unit, 0.0f);
    const float delay = Uniform(0.0f, 0.9f);
    const float seconds = Uniform(1.7f, 2.7f);
    t->SetPosition(from);
    t->SetLocalEulerAngles({0, 0, Uniform(0.0f, 360.0f)});
    t->SetLocalScale(Vector3::One() * Uniform(0.75f, 1.25f));
    Ref<Engine::GameObject> ref = piece;
    Engine::TweenShortcuts::Move(t, to, seconds)
        .SetDelay(delay)
        .SetEase(Engine::Ease::InSine)
        .SetUnscaled(true)
        .OnComplete([ref] {
          if (ref) Engine::Object::Destroy(ref.Get());
        });
    const float spin = Uniform(240.0f, 720.0f) * (i % 2 == 0 ? 1.0f : -1.0f);
    Engine::Tweens::Value(0.0f, 1.0f, seconds,
                          [ref, start = t->GetLocalEulerAngles().z, spin](float p) {
                            if (!ref) return;
                            Engine::Transform* tt = ref->GetTransform();
                            // Spinning and flipping as it flutters down.
                            tt->SetLocalEulerAngles({0, 0, start + spin * p});
                            const Vector3 s = tt->GetLocalScale();
                            tt->SetLocalScale({std::abs(s.y) * std::cos(p * spin * 0.05f), s.y,
                                               s.z});
                          })
        .SetDelay(delay)
        .SetUnscaled(true)
        .SetTarget(piece);
  }
}

}  // namespace Velora
