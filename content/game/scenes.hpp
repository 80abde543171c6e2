// The game's scenes: the launch scene (the first one the executable opens: the launcher with its
// service templates, and the loading screen), the home scene and the framework's level scene
// "GameScene", where a level run plays the maps in order.
#pragma once

namespace Quillmoor::LevelSystem {
class LevelManager;
}

namespace Content::Game {

inline constexpr const char* kLaunchScene = "Launch";
inline constexpr const char* kHomeScene = "Home Scene";
inline constexpr const char* kLevelManagerAsset = "LevelManager";

void RegisterLaunchScene();
void RegisterHomeScene();
// After the levels (its level assets place their templates).
void RegisterGameScene();

// The developers' overlay of the home scene; when not `enabled` (no --dev-tools), an empty one
// that removes itself as it starts.
void BuildDevOverlay(bool enabled);

// The scene-loading overlay with its two presentations, as a new root object.
void BuildLoadingScreen();
// The level list of "GameScene": one level asset per map of the level table, in order.
Quillmoor::LevelSystem::LevelManager* LevelList();

}  // namespace Content::Game
