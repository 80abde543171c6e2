// The game executable.
#include <cstdio>

#include "engine/core/core.hpp"

int main() {
  Engine::World world;
  world.RunFrames(1);
  std::printf("The game is not built yet: the engine ran one frame headless.\n");
  return 0;
}
