// The level content: the level scenes "Level 1" ... built from levels.json (also registered as
// keyed assets "Level1" ... for the asset-keyed loader), the configuration assets of the game
// manager, and the persistent game manager's template with the hand device, its cameras and the
// level HUD.
#pragma once

#include <functional>
#include <string>

#include "engine/core/asset.hpp"
#include "engine/core/game_object.hpp"

class HoldHuman;

namespace Velora {
class GameManager;
class UIManager;
}  // namespace Velora

namespace Content::Game {

inline constexpr const char* kGameManagerTemplate = "GameManager";

// "Level " followed by the map number.
std::string LevelSceneName(int map);

// Registers the level scenes, the keyed level assets, the hand templates, the configuration
// assets and the game manager's template. Once per world.
void RegisterLevels();

// The game manager's template (registered by RegisterLevels).
Engine::Template* GameManagerTemplate();

// What the game manager's template has built, for parts added by other screens.
struct GameManagerRig {
  Engine::GameObject* root = nullptr;
  Velora::GameManager* gameManager = nullptr;
  Velora::UIManager* uiManager = nullptr;
  HoldHuman* device = nullptr;
  // The HUD canvas (m_Canvas) and the level HUD panel on it (m_GameUI, with its GameUI).
  Engine::Transform* canvas = nullptr;
  Engine::GameObject* hud = nullptr;
  // The HUD's normal and scope control sets.
  Engine::GameObject* controls = nullptr;
  Engine::GameObject* scopeControls = nullptr;
  // The home panel's container (m_HomeUI), the popup layer (m_PopUp), the loading layer
  // (m_Canvas1) and the in-level tutorial's container (m_TutorialGame).
  Engine::GameObject* homePanel = nullptr;
  Engine::Transform* popups = nullptr;
  Engine::Transform* loading = nullptr;
  Engine::GameObject* tutorialGame = nullptr;
};

// A part of the game manager built by another screen (the full HUD, the popup templates, the
// home panel): called, in the order added, at the end of every instantiation of the template,
// before anything in it wakes. Adding a part under a name already used replaces it.
using GameManagerPart = std::function<void(GameManagerRig&)>;
void AddGameManagerPart(const std::string& name, GameManagerPart part);

}  // namespace Content::Game
