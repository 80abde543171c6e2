// The framework level scene's flow.
#include "framework/core/game_play.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/storage/data_storage.hpp"

namespace Quillmoor::Core {

using DebugUtils::Quillog;
using LevelSystem::LevelManager;

const std::function<bool()>& GamePlay::AlwaysReady() {
  static const std::function<bool()> ready = [] { return true; };
  return ready;
}

void GamePlay::Start() {
  InitData();
  LoadLevel();
  if (Events::Event* e = loadingEventDoneEvent.Get()) e->Raise();
}

void GamePlay::InitData() {
  LevelManager* manager = levelManager.Get();
  if (manager == nullptr) {
    Quillog::LogError("GamePlay on '" + GetName() + "' has no level manager");
    return;
  }
  try {
    manager->Initialize();
  } catch (const std::out_of_range& e) {
    // A stored state no release wrote: playing the stored level again loses nothing.
    Quillog::LogError(std::string("GamePlay: ") + e.what() + "; the level is played again");
    manager->SetState(LevelManager::PlayState::Playing);
    manager->initialized = false;
    manager->Initialize();
  }
}

LevelSystem::LevelData* GamePlay::CurrentLevelData() const {
  LevelManager* manager = levelManager.Get();
  return manager != nullptr ? manager->GetCurrentLevel() : nullptr;
}

void GamePlay::LoadLevel() {
  LevelSystem::LevelData* level = CurrentLevelData();
  if (level == nullptr) {
    Quillog::LogError("GamePlay: the level manager has no current level to play");
    return;
  }
  levelManager->OnLevelStart(level->Id());
  Engine::Template* t = level->LevelTemplate();
  if (t == nullptr) {
    Quillog::LogError("GamePlay: the level '" + level->Id() + "' has no template");
    return;
  }
  Engine::GameObject* root = t->Instantiate(levelParent.Get());
  if (root == nullptr) return;
  auto* played = root->GetComponent<LevelSystem::Level>();
  if (played == nullptr) played = root->AddComponent<LevelSystem::Level>();
  played->LevelData = level;
  currentLevel = played;
}

void GamePlay::OnLevelCompleted() {
  if (LevelSystem::LevelData* level = CurrentLevelData())
    levelManager->OnLevelCompleted(level->Id());
}

void GamePlay::OnLevelFailed() {
  if (LevelSystem::LevelData* level = CurrentLevelData()) levelManager->OnLevelFailed(level->Id());
}

void GamePlay::OnLevelRestart() {
  if (LevelSystem::LevelData* level = CurrentLevelData()) levelManager->OnLevelRestart(level->Id());
}

void GamePlay::OnNextLevel() {
  if (LevelManager* manager = levelManager.Get()) manager->OnNextLevel();
  ReloadScene();
}

void GamePlay::ReloadScene() {
  Events::LoadingScreenEvent* e = loadingScreenEvent.Get();
  if (e == nullptr) {
    Quillog::LogError("GamePlay on '" + GetName() + "' has no loading-screen channel");
    return;
  }
  auto data = std::make_shared<Events::LoadingScreenData>();
  data->IsLaunching = false;
  data->Scene = kGameScene;
  data->MinLoadTime = kNextLevelLoadTime;
  data->LaunchCondition = AlwaysReady();
  e->Raise(data);
}

void GamePlay::OnApplicationPause(bool paused) {
  if (paused) DataStorage::GameData::Save();
}

void GamePlay::OnApplicationFocus(bool focused) {
  if (!focused) DataStorage::GameData::Save();
}

void GamePlay::OnApplicationQuit() {
  DataStorage::GameData::Save();
}

}  // namespace Quillmoor::Core
