// The game's scenes: the launch scene (the first one the executable opens: the launcher with its
// service templates, and the loading screen) and the home scene.
#pragma once

namespace Content::Game {

inline constexpr const char* kLaunchScene = "Launch";
inline constexpr const char* kHomeScene = "Home Scene";

void RegisterLaunchScene();
void RegisterHomeScene();

}  // namespace Content::Game
