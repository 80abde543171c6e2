// A level run: the framework's level list ("GameScene") played with the game's own levels. The
// run sits beside the scene's GamePlay; while it is on, the game manager takes the turn budget of
// the run's map and level, the level UI controller hands it the level's end instead of opening
// the result popup, and the run's state machine takes the level to its result: the level
// manager hears of the completion or failure, the base coins are paid, and a popup of the popup
// stack offers the next level, a retry or home. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <memory>

#include "engine/core/behaviour.hpp"
#include "framework/core/game_play.hpp"
#include "framework/levels/level_system.hpp"
#include "framework/state_machine/state_machine.hpp"
#include "framework/ui/popups.hpp"

namespace Velora {

// A level of the run: which of the game's maps it plays.
class MapLevelData : public Quillmoor::LevelSystem::LevelData {
 public:
  int32_t map = 1;
};

class LevelRun;

// What a result popup of the run is shown with.
struct LevelRunResult {
  bool won = false;
  int32_t level = 0;  // As the player counts them, from 1.
  float coins = 0.0f;
  Engine::Ref<LevelRun> run;
};

class LevelRunState : public Quillmoor::FiniteStateMachine::State {
 public:
  explicit LevelRunState(LevelRun& run) : run_(run) {}

 protected:
  LevelRun& run_;
};
// The level is being played.
class LevelRunPlaying : public LevelRunState {
 public:
  using LevelRunState::LevelRunState;
};
// Won: reported, paid, and the next level offered. The change carries the caged humans.
class LevelRunCompleted : public LevelRunState {
 public:
  using LevelRunState::LevelRunState;

 protected:
  void OnStateEnter(Quillmoor::FiniteStateMachine::State* from, const std::any& data) override;
};
// Lost: reported, paid for the humans caged, and a retry offered.
class LevelRunFailed : public LevelRunState {
 public:
  using LevelRunState::LevelRunState;

 protected:
  void OnStateEnter(Quillmoor::FiniteStateMachine::State* from, const std::any& data) override;
};

class LevelRun : public Engine::Behaviour {
 public:
  Engine::Ref<Quillmoor::Core::GamePlay> gamePlay;
  Quillmoor::FiniteStateMachine::StateMachine<LevelRunState> machine;

  // The run of the scene now open, or null (the game's own levels).
  static LevelRun* Active();

  void Awake() override;
  void Update() override { machine.Update(); }
  void OnDestroy() override;

  // The map and the level number (from 1) of the level being played.
  int32_t Map() const;
  int32_t LevelNumber() const;

  // The level UI controller's call when the level ends.
  void OnLevelEnded(bool isWin, int32_t humanCage);
  // The result popups' ways on.
  void NextLevel();
  void Retry();
  void Home();

  // Pays the base coins of the humans caged (20 each for a win, 10 for a loss) and shows the
  // result of level `level` on the popup stack.
  void ShowResult(bool won, int32_t humanCage, int32_t level);

 private:
  Quillmoor::UI::Popups::BasePopupController* PopupStack() const;
  void DismissResult();
  static Engine::Ref<LevelRun> active_;
};

}  // namespace Velora
