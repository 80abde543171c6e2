// Human markers and the HUD's control sets.
#include "game/level/hud.hpp"

#include "game/save/game_data.hpp"

void HumanUI::Initialized(std::shared_ptr<Engine::Sprite> avatar, int32_t kind) {
  enumHuman = kind;
  isDie = false;
  if (Engine::Image* image = m_Avatar.Get()) {
    image->SetSprite(std::move(avatar));
    image->SetColor(Engine::Color(0, 0, 0, 1));
  }
  if (Engine::GameObject* close = m_Close.Get()) close->SetActive(false);
}

void HumanUI::SetClose() {
  if (Engine::Image* image = m_Avatar.Get()) image->SetColor(Engine::Color(1, 1, 1, 1));
  isDie = true;
}

void GameUI::Start() {
  ActiveGameUI(true);
}

void GameUI::ActiveGameUI(bool isActive) {
  if (Engine::GameObject* normal = m_GameUI.Get()) normal->SetActive(isActive);
  if (Engine::GameObject* scoped = m_ScopeUI.Get()) scoped->SetActive(!isActive);
}

void GameUI::SetActiveBtnHome() {
  if (Engine::GameObject* home = btn_Home.Get())
    home->SetActive(DataLocal::GameData::Data && DataLocal::GameData::Data->IsFinishTutorial);
}
