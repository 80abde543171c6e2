// The level run's states and its ways on.
#include "game/level/level_run.hpp"

#include "engine/core/log.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "game/screens/level_run_popups.hpp"

namespace Velora {

namespace {

// The caged humans and the level's number, as the level ended.
struct Ending {
  int32_t humanCage = 0;
  int32_t level = 0;
};

UIManager* Controller() {
  GameManager* gm = GameManager::instance.Get();
  return gm != nullptr ? gm->UIManager.Get() : nullptr;
}

}  // namespace

Engine::Ref<LevelRun> LevelRun::active_;

LevelRun* LevelRun::Active() {
  return active_.Get();
}

void LevelRun::Awake() {
  active_ = this;
  machine.InitStates({std::make_shared<LevelRunPlaying>(*this),
                      std::make_shared<LevelRunCompleted>(*this),
                      std::make_shared<LevelRunFailed>(*this)});
  machine.ChangeState<LevelRunPlaying>();
}

void LevelRun::OnDestroy() {
  if (active_.Get() == this) active_.Reset();
}

int32_t LevelRun::Map() const {
  Quillmoor::Core::GamePlay* play = gamePlay.Get();
  const auto* level =
      play != nullptr ? dynamic_cast<MapLevelData*>(play->CurrentLevelData()) : nullptr;
  return level != nullptr ? level->map : 1;
}

int32_t LevelRun::LevelNumber() const {
  Quillmoor::Core::GamePlay* play = gamePlay.Get();
  const Quillmoor::LevelSystem::LevelData* level =
      play != nullptr ? play->CurrentLevelData() : nullptr;
  return level != nullptr ? level->DisplayIndex + 1 : 1;
}

void LevelRun::OnLevelEnded(bool isWin, int32_t humanCage) {
  const Ending ending{humanCage, LevelNumber()};
  if (isWin)
    machine.ChangeState<LevelRunCompleted>(ending);
  else
    machine.ChangeState<LevelRunFailed>(ending);
}

void LevelRunCompleted::OnStateEnter(Quillmoor::FiniteStateMachine::State*, const std::any& data) {
  const auto ending = std::any_cast<Ending>(data);
  if (Quillmoor::Core::GamePlay* play = run_.gamePlay.Get()) play->OnLevelCompleted();
  run_.ShowResult(true, ending.humanCage, ending.level);
}

void LevelRunFailed::OnStateEnter(Quillmoor::FiniteStateMachine::State*, const std::any& data) {
  const auto ending = std::any_cast<Ending>(data);
  if (Quillmoor::Core::GamePlay* play = run_.gamePlay.Get()) play->OnLevelFailed();
  run_.ShowResult(false, ending.humanCage, ending.level);
}

void LevelRun::ShowResult(bool won, int32_t humanCage, int32_t level) {
  const float coins = static_cast<float>((won ? 20 : 10) * humanCage);
  if (DataLocal::GameData::Data) {
    DataLocal::GameData::Data->Coin += coins;
    PostGameEvent(EventID::OnChangeCoin);
  }
  Quillmoor::UI::Popups::BasePopupController* stack = PopupStack();
  if (stack == nullptr) {
    Engine::Log::Error("The level run has no popup stack to show its result on");
    return;
  }
  stack->Show<LevelRunResultPopup>(
      true, Quillmoor::UI::Popups::BasePopupController::ShowAction::DismissCurrent,
      LevelRunResult{won, level, coins, this});
}

Quillmoor::UI::Popups::BasePopupController* LevelRun::PopupStack() const {
  UIManager* ui = Controller();
  return ui != nullptr ? ui->m_PopupStack.Get() : nullptr;
}

void LevelRun::DismissResult() {
  if (Quillmoor::UI::Popups::BasePopupController* stack = PopupStack())
    stack->Dismiss<LevelRunResultPopup>(true);
}

void LevelRun::NextLevel() {
  DismissResult();
  if (Quillmoor::Core::GamePlay* play = gamePlay.Get()) play->OnNextLevel();
}

void LevelRun::Retry() {
  DismissResult();
  if (Quillmoor::Core::GamePlay* play = gamePlay.Get()) {
    play->OnLevelRestart();
    play->ReloadScene();
  }
}

void LevelRun::Home() {
  DismissResult();
  UIManager* ui = Controller();
  if (ui == nullptr) return;
  // As the result popup goes home: the home panel back, the markers gone, the calendar if due.
  ui->ActiveEvent(false);
  ui->LoadingScene("Home Scene");
  ui->ResetUIHumanAndBullet();
  ui->OpenPopUpDailyReward();
}

}  // namespace Velora
