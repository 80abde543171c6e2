// The level HUD's smallest working parts: one human marker (a black silhouette until that human
// is caged) and the HUD's switch between its normal and scope control sets. The full HUD (hint,
// tutorials, settings and home routine) builds on these.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/graphics.hpp"

class HumanUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> m_Avatar;
  Engine::Ref<Engine::GameObject> m_Close;
  bool isDie = false;
  int32_t enumHuman = 0;

  // Shows `avatar` as a black silhouette.
  void Initialized(std::shared_ptr<Engine::Sprite> avatar, int32_t enumHuman);
  // Reveals the portrait: that human is down.
  void SetClose();
};

class GameUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::GameObject> m_ScopeUI;
  Engine::Ref<Engine::GameObject> m_GameUI;
  Engine::Ref<Engine::GameObject> btn_Home;

  void Start() override;
  // The normal controls when true, the scope's when false.
  void ActiveGameUI(bool isActive);
  // The home button is offered once the tutorial is finished.
  void SetActiveBtnHome();
};
