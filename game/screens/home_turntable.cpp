// Spinning the home hand by hand.
#include "game/screens/home_turntable.hpp"

#include <cmath>

#include "engine/core/game_object.hpp"
#include "game/hand/hand.hpp"
#include "game/screens/audio_manager.hpp"

void HomeTurntable::Update() {
  const Quillmoor::Variables::InputHandlerDataPtr data = input.Value();
  if (!data || !data->Drag()) {
    spinning_ = false;
    return;
  }
  const float dx = data->Finger->screenDelta.x;
  if (std::abs(dx) < 0.5f) return;
  if (!spinning_) {
    spinning_ = true;
    if (Quillmoor::Common::PlayAudioRandom* click = ratchet.Get()) {
      // Through the game's sound source, so the sound setting applies.
      if (!click->audioSource)
        if (auto* sounds = Engine::GameObject::FindObjectOfType<AudioManager>())
          click->audioSource = sounds->m_AudioSource;
      click->PlayOneShot();
    }
  }
  // A finger moving right turns the front of the hand to the right.
  const float degrees = -dx * degreesPerPixel;
  Engine::Transform* model = m_HomeModel.Get();
  if (HandHome* hand =
          model != nullptr ? model->GetGameObject()->GetComponentInChildren<HandHome>() : nullptr)
    hand->GetTransform()->Rotate(Engine::Vector3::Up(), degrees, Engine::Space::World);
  if (Engine::Transform* t = turntable.Get())
    t->Rotate(Engine::Vector3::Up(), degrees, Engine::Space::World);
}
