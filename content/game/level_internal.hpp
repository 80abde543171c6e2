// Shared between the level content's source files: the configuration assets of this world and
// the game manager's template.
#pragma once

#include <vector>

#include "engine/core/object.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/level/level_config.hpp"

namespace Content::Game::LevelParts {

struct ConfigAssets {
  Engine::Ref<ConfigLevel> level, unlimited, bonus;
  Engine::Ref<ConfigHands> hands;
  Engine::Ref<ConfigSticker> sticker, paint, texture;
  std::vector<TextureHand> textureHands;
};

// Made from the tables on first use in each world.
const ConfigAssets& Configs();
void RegisterGameManager();

}  // namespace Content::Game::LevelParts
