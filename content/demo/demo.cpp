// The demo scene.
#include "content/demo/demo.hpp"

#include "content/audio/sounds.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/core.hpp"

namespace Content::Demo {

using namespace Engine;

namespace {

void Build(Scene&) {
  auto* sound = GameObject::Create("Sound")->AddComponent<AudioSource>();
  sound->SetClip(Sounds::Make(Sounds::Effect::Coin));
  sound->SetPlayOnAwake(true);
}

}  // namespace

void Register() {
  if (!SceneManager::IsRegistered(kSceneName)) SceneManager::Register(kSceneName, Build);
}

void Start() {
  Register();
  SceneManager::LoadScene(kSceneName);
}

}  // namespace Content::Demo
