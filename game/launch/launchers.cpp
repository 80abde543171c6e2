// The game's scene launchers.
#include "game/launch/launchers.hpp"

#include "engine/core/time.hpp"
#include "framework/storage/data_storage.hpp"
#include "game/save/game_data.hpp"

namespace Brindle::Launcher {

namespace {

void Raise(const Engine::Ref<Quillmoor::Events::Event>& channel) {
  if (Quillmoor::Events::Event* e = channel.Get()) e->Raise();
}

// The key-value store goes to disk whenever the game may not come back: sent to the background
// (on a desktop, also losing the focus) or quitting.
void SaveStore() {
  Quillmoor::DataStorage::GameData::Save();
}

}  // namespace

void UseSaveRecord() {
  Quillmoor::Core::BaseLauncher::SetSaveRecordLoader([] {
    if (!DataLocal::GameData::Data) DataLocal::GameData::LoadData();
  });
}

void GameLauncher::Start() {
  Initialize();
  Raise(loadingEventDoneEvent);
}

void GameLauncher::OnPauseGame(bool pause) {
  Engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void GameLauncher::OnApplicationPause(bool paused) {
  if (paused) SaveStore();
}

void GameLauncher::OnApplicationFocus(bool focused) {
  if (!focused) SaveStore();
}

void GameLauncher::OnApplicationQuit() {
  SaveStore();
}

void HomeLauncher::Start() {
  Initialize();
  Raise(loadingEventDoneEvent);
  Raise(hideBannerEvent);
}

void HomeLauncher::OnApplicationPause(bool paused) {
  if (paused) SaveStore();
}

void HomeLauncher::OnApplicationFocus(bool focused) {
  if (!focused) SaveStore();
}

void HomeLauncher::OnApplicationQuit() {
  SaveStore();
}

}  // namespace Brindle::Launcher
