// The framework's level scene behaviour ("GameScene"): it starts the level manager's current
// level when its scene starts (placing the level's template under a Level), reports the level's
// results to the level manager, and loads the scene again for the next level behind the ordinary
// loading presentation. It keeps the key-value store on pause and quit. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/transform.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/events.hpp"
#include "framework/levels/level_system.hpp"

namespace Quillmoor::Core {

class GamePlay : public BaseMono {
 public:
  static constexpr const char* kGameScene = "GameScene";
  static constexpr float kNextLevelLoadTime = 1.0f;

  Engine::Ref<LevelSystem::LevelManager> levelManager;
  Engine::Ref<Events::Event> loadingEventDoneEvent;
  Engine::Ref<Events::LoadingScreenEvent> loadingScreenEvent;
  // Where the level's template is placed (the scene's root when empty).
  Engine::Ref<Engine::Transform> levelParent;
  // The level being played, once LoadLevel has placed it.
  Engine::Ref<LevelSystem::Level> currentLevel;

  int ExecutionOrder() const override { return ExecutionOrder::Second; }
  // Initialises the level manager, starts its current level, then raises loadingEventDoneEvent.
  void Start() override;

  void InitData();
  // Reports the start of the level manager's current level and places its template.
  void LoadLevel();
  // Forward to the level manager with the current level's id.
  void OnLevelCompleted();
  void OnLevelFailed();
  void OnLevelRestart();
  // Advances the level manager, then loads "GameScene" again (1 s at least).
  void OnNextLevel();
  // Loads "GameScene" again behind the ordinary loading presentation (after a restart).
  void ReloadScene();

  // The level manager's current level; null without a manager or levels.
  LevelSystem::LevelData* CurrentLevelData() const;

  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  // The one condition every next-level request carries.
  static const std::function<bool()>& AlwaysReady();
};

}  // namespace Quillmoor::Core
