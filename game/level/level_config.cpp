// Configuration assets.
#include "game/level/level_config.hpp"

DataHandConfig* ConfigHands::Find(int32_t id) {
  for (DataHandConfig& c : handConfigs)
    if (c.Id == id) return &c;
  return nullptr;
}
