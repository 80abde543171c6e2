// The game's content entry point: registers the scenes, templates and shared assets, connects
// the stores, and opens the launch scene.
#pragma once

namespace Content::Game {

// What the executable asks of the game beyond the defaults.
struct StartOptions {
  // The developers' overlay at home (the level run and its level list, the store's entries).
  bool developerTools = false;
  // After the launch, the framework's level run instead of home.
  bool levelRun = false;
};

// Registers everything (once per world) without loading a scene.
void Register();
// Registers everything and loads the launch scene: the executable's entry point.
void Start(const StartOptions& options = {});
// Whether the developers' overlay is on for this run.
bool DeveloperTools();

}  // namespace Content::Game
