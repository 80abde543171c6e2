// The level root.
#include "game/level/loader.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/human.hpp"
#include "game/save/game_data.hpp"

void Loader::UpdateMusic() {
  const bool music = DataLocal::GameData::Data && DataLocal::GameData::Data->Music;
  for (const auto& s : m_AudioSources)
    if (Engine::AudioSource* source = s.Get()) source->SetVolume(music ? 0.5f : 0.0f);
}

void Loader::Start() {
  m_AudioSources.clear();
  for (Engine::AudioSource* s : GetComponentsInChildren<Engine::AudioSource>())
    m_AudioSources.emplace_back(s);
  UpdateMusic();
  const std::vector<Velora::Human*> humans = GetComponentsInChildren<Velora::Human>();
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  if (gm == nullptr) {
    Engine::Log::Error("The level '" + GetName() +
                       "' has no game manager to start it; open it from the home scene");
    return;
  }
  gm->Initialized(humans, posCam.Get(), rotCam, limitAngleX, limitAngleY, scopedFOV);
  if (DataLocal::GameData::Data && DataLocal::GameData::Data->CurrentLevel == 1)
    for (Velora::Human* h : humans)
      h->ActiveOutLine();
  onChangeMusic_ = EventCallback([this](const std::any&) { UpdateMusic(); });
  onReward_ = EventCallback([this](const std::any&) {
    for (const auto& s : m_AudioSources)
      if (Engine::AudioSource* source = s.Get()) source->SetVolume(0.0f);
  });
  EventDispatcher::Instance()->RegisterListener(EventID::OnChangeMusic, onChangeMusic_);
  EventDispatcher::Instance()->RegisterListener(EventID::OnReward, onReward_);
  registered_ = true;
}

void Loader::OnDisable() {
  if (!registered_ || !Velora::GameManager::instance || !EventDispatcher::HasInstance()) return;
  EventDispatcher::Instance()->RemoveListener(EventID::OnChangeMusic, onChangeMusic_);
  EventDispatcher::Instance()->RemoveListener(EventID::OnReward, onReward_);
  registered_ = false;
}
