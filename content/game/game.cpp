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
#include "framework/variables/variables.hpp"
#include "game/launch/launchers.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/home.hpp"

namespace Content::Game {

namespace {

bool g_developerTools = false;

// Variables whose values the game keeps across runs: they live in the key-value store under
// their ids, which must never change.
template <class T>
void Savable(const char* name) {
  T* v = Shared<T>(name);
  v->id = name;
  v->isSavable = true;
}

}  // namespace

void Register() {
  if (Engine::SceneManager::IsRegistered(kLaunchScene)) return;
  Savable<Quillmoor::Variables::BooleanVariable>(kIsRateApp);
  Savable<Quillmoor::Variables::DoubleVariable>(kLastTimeLogin);
  Shared<Quillmoor::Variables::ShortDoubleVariable>(kCoinsVariable)->isRaiseEvent = true;
  RegisterServices();
  Screens::RegisterTemplates();
  RegisterLaunchScene();
  RegisterHomeScene();
  RegisterLevels();
  Workshop::RegisterWorkshop();
  RegisterGameScene();
}

void Start(const StartOptions& options) {
  g_developerTools = options.developerTools;
  Velora::DataRealTime::OpenLevelRun = options.levelRun;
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

bool DeveloperTools() {
  return g_developerTools;
}

}  // namespace Content::Game
