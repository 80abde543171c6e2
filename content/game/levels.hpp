// The level content: the level scenes "Level 1" ... built from levels.json (also registered as
// keyed assets "Level1" ... for the asset-keyed loader), the configuration assets of the game
// manager, and the persistent game manager's template with the hand device, its cameras and the
// level HUD.
#pragma once

#include <string>

#include "engine/core/asset.hpp"

namespace Content::Game {

inline constexpr const char* kGameManagerTemplate = "GameManager";

// "Level " followed by the map number.
std::string LevelSceneName(int map);

// Registers the level scenes, the keyed level assets, the hand templates, the configuration
// assets and the game manager's template. Once per world.
void RegisterLevels();

// The game manager's template (registered by RegisterLevels).
Engine::Template* GameManagerTemplate();

// A load for benchmarks: levels built from now on hold each human, obstacle, car and tier of
// spectators `times` times (1, the default, builds them as authored), each copy a little to the
// side of and behind the one before, so the copies stay in view.
void SetLevelLoad(int times);

}  // namespace Content::Game
