// Small helpers the workshop's stages share: showing and hiding what may be gone, and whether the
// first-time guidance is still on.
#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "game/save/game_data.hpp"

namespace Workshop {

inline void SetShown(Engine::GameObject* go, bool shown) {
  if (go != nullptr) go->SetActive(shown);
}
inline void SetShown(const Engine::Ref<Engine::GameObject>& go, bool shown) {
  SetShown(go.Get(), shown);
}
inline void SetShown(Engine::Component* c, bool shown) {
  if (c != nullptr) c->GetGameObject()->SetActive(shown);
}
inline bool Shown(Engine::Component* c) {
  return c != nullptr && c->GetGameObject()->ActiveSelf();
}

// The hints show until the player finishes a first decoration.
inline bool GuidanceOn() {
  return DataLocal::GameData::Data && !DataLocal::GameData::Data->IsTutorialConnect;
}

}  // namespace Workshop
