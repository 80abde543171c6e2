// The game's content entry point.
#include "content/game/game.hpp"

#include "content/game/level_data.hpp"
#include "content/game/levels.hpp"
#include "content/game/scenes.hpp"
#include "content/game/screens/screens.hpp"
#include "content/game/services.hpp"
#include "content/game/shared_assets.hpp"
#include "content/game/workshop/workshop.hpp"
#include "engine/core/scene.hpp"
#include "framework/core/ticker.hpp"
#include "framework/variables/game_data_store.hpp"
#include "game/launch/launchers.hpp"
#include "game/save/game_data.hpp"

namespace Content::Game {

void Register() {
  if (Engine::SceneManager::IsRegistered(kLaunchScene)) return;
  RegisterServices();
  Screens::RegisterTemplates();
  RegisterLaunchScene();
  RegisterHomeScene();
  RegisterLevels();
  Workshop::RegisterWorkshop();
}

void Start() {
  Register();
  Quillmoor::Variables::SavableStore::Use(&Quillmoor::Variables::GameDataStore::Instance());
  // The save record is held to the maps and hand types the tables give.
  DataLocal::RecordRules rules;
  rules.maps = static_cast<int>(Level::Levels().size());
  for (const Level::HandType& hand : Level::Hands())
    rules.handIds.push_back(hand.Id);
  DataLocal::GameData::SetRules(std::move(rules));
  Brindle::Launcher::UseSaveRecord();
  // The runner drives every tween (the loading screen's among them) from the first frame.
  Shared<Quillmoor::Core::Ticker>(kTickerAsset)->Validate();
  Engine::SceneManager::LoadScene(kLaunchScene);
}

}  // namespace Content::Game
