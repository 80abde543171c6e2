// Shared between the level content's source files: the configuration assets of this world and
// the game manager's template.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/level/level_config.hpp"

namespace Content::Game::LevelParts {

struct ConfigAssets {
  Engine::Ref<ConfigLevel> level, unlimited, bonus;
  Engine::Ref<ConfigHands> hands;
  Engine::Ref<ConfigSticker> sticker, paint, texture;
  std::vector<TextureHand> textureHands;
};

// The remote entry under `key`, or, when the services have not made it (a scene played on its
// own), a stand-in with the default text of the shipped defaults table.
Quillmoor::RemoteConfig::Config* RemoteEntry(const std::string& key);

// Made from the tables on first use in each world.
const ConfigAssets& Configs();
void RegisterGameManager();

}  // namespace Content::Game::LevelParts
