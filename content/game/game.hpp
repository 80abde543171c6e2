// The game's content entry point: registers the scenes, templates and shared assets, connects
// the stores, and opens the launch scene.
#pragma once

namespace Content::Game {

// Registers everything (once per world) without loading a scene.
void Register();
// Registers everything and loads the launch scene: the executable's entry point.
void Start();

}  // namespace Content::Game
