// The configuration assets the game manager owns: turn tables, hand types and the free / coin
// lists of stickers, paints and stencil textures. Content fills them from its data files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/render/texture.hpp"

// Turn counts, indexed by map number - 1 (or level number - 1 for the bonus table).
class ConfigLevel : public Engine::Asset {
 public:
  std::vector<int32_t> MaxBulletLevel;
};

// One hand type and the templates of its models.
struct DataHandConfig {
  int32_t Id = 0;
  Engine::Ref<Engine::Template> HandHold;
  Engine::Ref<Engine::Template> HandConnect;
  Engine::Ref<Engine::Template> HandPaint;
  Engine::Ref<Engine::Template> HandHome;
  Engine::Ref<Engine::Template> HandShop;
  // The CurrentLevel from which the type is available.
  int32_t LevelUnlock = 0;
  std::string NameHand;
  std::shared_ptr<Engine::Sprite> Avatar;
  std::shared_ptr<Engine::Sprite> AvatarBig;
};

// Hand types in the order the inventory and the shop show them.
class ConfigHands : public Engine::Asset {
 public:
  std::vector<DataHandConfig> handConfigs;

  // The first entry with this Id, or null.
  DataHandConfig* Find(int32_t id);
};

// Item ids that are free or bought with coins; everything else needs a video. `Ads` is not read.
class ConfigSticker : public Engine::Asset {
 public:
  std::vector<int32_t> Free;
  std::vector<int32_t> Coin;
  std::vector<int32_t> Ads;
};
