// The framework's level scene "GameScene": the level list (one level asset per map of
// levels.json, in order, each placing that map's level template), the scene with its GamePlay and
// the game's level run, and the loading overlay that runs its ordinary presentation between the
// run's levels.
#include <string>

#include "content/game/level_data.hpp"
#include "content/game/levels.hpp"
#include "content/game/scenes.hpp"
#include "content/game/shared_assets.hpp"
#include "engine/core/core.hpp"
#include "framework/core/game_play.hpp"
#include "framework/levels/level_system.hpp"
#include "framework/pooling/pools.hpp"
#include "framework/ui/loading_screens.hpp"
#include "game/level/level_run.hpp"
#include "game/screens/home.hpp"

namespace Content::Game {

using namespace Engine;
namespace Ev = Quillmoor::Events;
using Quillmoor::LevelSystem::LevelManager;

namespace {

// A level asset's id: it names the level's progress in the key-value store ("attempt_map3"), so
// it stays the same across releases.
std::string LevelId(int map) {
  return "map" + std::to_string(map);
}

void Build(Scene&) {
  // The overlay between the run's levels. The launch overlay is gone by now; this one keeps
  // itself across loads from its first request on, so the next GameScene finds it.
  if (GameObject::FindObjectOfType<Quillmoor::UI::LoadingScreen>(true) == nullptr)
    BuildLoadingScreen();

  GameObject* go = GameObject::Create("GamePlay");
  auto* play = go->AddComponent<Quillmoor::Core::GamePlay>();
  play->pools = Shared<Quillmoor::ObjectPooling::Pools>(kPoolsAsset);
  play->levelManager = LevelList();
  play->loadingEventDoneEvent = Shared<Ev::Event>(Channel::LoadingDone);
  play->loadingScreenEvent = Shared<Ev::LoadingScreenEvent>(Channel::LoadingScreen);
  auto* run = go->AddComponent<Velora::LevelRun>();
  run->gamePlay = play;
}

}  // namespace

LevelManager* LevelList() {
  if (auto* found = Assets::Find<LevelManager>(kLevelManagerAsset)) return found;
  return Assets::CreateAuthored<LevelManager>(kLevelManagerAsset, [](LevelManager& m) {
    m.id = kLevelManagerAsset;
    for (const Level::LevelLayout& layout : Level::Levels()) {
      auto* level = Assets::CreateAuthored<Velora::MapLevelData>(
          LevelId(layout.map), [&layout](Velora::MapLevelData& l) {
            l.id = LevelId(layout.map);
            l.map = layout.map;
            l.levelTemplate = Template::Find("Level Map " + std::to_string(layout.map));
          });
      m.levels.emplace_back(level);
    }
    m.runOutOfLevel = LevelManager::RunOutOfLevel::PlayFromBeginning;
    m.analyticsLevelStartEvent = Shared<Ev::DictionaryEvent>(Channel::LevelStart);
    m.analyticsLevelCompletedEvent = Shared<Ev::DictionaryEvent>(Channel::LevelCompleted);
    m.analyticsLevelFailedEvent = Shared<Ev::DictionaryEvent>(Channel::LevelFailed);
    m.analyticsLevelRestartEvent = Shared<Ev::DictionaryEvent>(Channel::LevelRestart);
    m.levelEndedEvent = Shared<Ev::Event>(Channel::LevelEnded);
  });
}

void RegisterGameScene() {
  if (!SceneManager::IsRegistered(Velora::kLevelRunScene))
    SceneManager::Register(Velora::kLevelRunScene, Build);
}

}  // namespace Content::Game
