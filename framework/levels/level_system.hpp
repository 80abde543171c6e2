// The framework's level progression for games whose levels are an ordered list of level assets:
// which level the player is on, whether it is being played, was completed or failed, how many
// levels are completed and how many attempts each took, what comes after the last one, and the
// analytics of level start, completion, failure and restart. Its state lives in the key-value
// store ("LEVEL_ID", "PLAY_STATE", "COMPLETED_LEVEL_COUNT", "attempt_" + level id), saved by
// every operation that changes it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/core/base_so.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::LevelSystem {

// One level of the list: its template and its place. The BaseSO id identifies it.
class LevelData : public Core::BaseSO {
 public:
  Engine::Ref<Engine::Template> levelTemplate;
  int32_t Index = 0;
  int32_t DisplayIndex = 0;

  Engine::Template* LevelTemplate() const { return levelTemplate.Get(); }
  using Core::BaseSO::Initialize;
  void Initialize(int32_t index) { Index = DisplayIndex = index; }
};

// The object that plays one level asset.
class Level : public Core::BaseMono {
 public:
  Engine::Ref<Quillmoor::LevelSystem::LevelData> LevelData;
};

class LevelManager : public Core::BaseSO {
 public:
  enum class PlayState : int32_t { FirstTimePlay = 0, Playing = 1, Completed = 2, Failed = 3 };
  // What comes once every level has been completed.
  enum class RunOutOfLevel : int32_t {
    PlayFromBeginning = 0,
    PlayLastLevel = 1,
    PlayRandomLevel = 2
  };

  static constexpr const char* LEVEL_ID_KEY = "LEVEL_ID";
  static constexpr const char* PLAY_STATE_KEY = "PLAY_STATE";
  static constexpr const char* COMPLETED_LEVEL_COUNT_KEY = "COMPLETED_LEVEL_COUNT";
  static constexpr const char* ATTEMPT_KEY_PREFIX = "attempt_";

  // In play order.
  std::vector<Engine::Ref<LevelData>> levels;
  RunOutOfLevel runOutOfLevel = RunOutOfLevel::PlayFromBeginning;
  Engine::Ref<Events::DictionaryEvent> analyticsLevelStartEvent;
  Engine::Ref<Events::DictionaryEvent> analyticsLevelCompletedEvent;
  Engine::Ref<Events::DictionaryEvent> analyticsLevelFailedEvent;
  Engine::Ref<Events::DictionaryEvent> analyticsLevelRestartEvent;
  Engine::Ref<Events::Event> levelEndedEvent;
  // Not stored; cleared whenever the asset's data is loaded.
  bool initialized = false;
  // A whole number in [min, max); uniform unless a test sets it.
  std::function<int(int min, int max)> randomRange;

  // The stored progress.
  std::string LevelID() const;
  void SetLevelID(const std::string& id);
  PlayState State() const;
  void SetState(PlayState state);
  int32_t CompletedLevelCount() const;
  void SetCompletedLevelCount(int32_t count);
  int32_t GetLevelAttempt(const std::string& id) const;
  void SetLevelAttempt(const std::string& id, int32_t value);
  // CompletedLevelCount - 1 while the state is Completed, else CompletedLevelCount.
  int32_t LevelIndex() const;
  int32_t LevelCount() const { return static_cast<int32_t>(levels.size()); }

  // Once until the asset is reloaded: numbers the levels, then moves on by the stored state.
  // An unknown stored state throws std::out_of_range.
  void Initialize() override;
  // Initialises if needed; the level under LevelID with the display indices renumbered so it
  // shows as the completed count, or null.
  LevelData* GetCurrentLevel();
  // The next level to play; past the end, by runOutOfLevel (an unknown value throws
  // std::out_of_range). Null for an empty list.
  LevelData* GetNextLevel();
  LevelData* GetLevel(const std::string& id) const;
  // Null outside the list.
  LevelData* GetLevel(int index) const;

  void OnFirstTimePlay();
  void OnNextLevel();
  // Each needs the id of a level of the list; another id is logged and changes nothing.
  void OnLevelStart(const std::string& id);
  void OnLevelCompleted(const std::string& id);
  void OnLevelFailed(const std::string& id);
  void OnLevelRestart(const std::string& id);
  // Jumps to `level` (for testing); "Drag level to LevelManager first!" when it is not listed.
  void SetCurrentLevel(const LevelData* level);
  // Logs "No duplicate id", or each id listed twice as an error.
  void CheckId() const;

  // The payload of the four analytics events: "index", "name", "id", "attemptNum".
  std::shared_ptr<Utils::Dictionary> AnalyticsPayload(const LevelData& level) const;

  void OnAfterLoad() override { initialized = false; }

 private:
  LevelData* Listed(const std::string& id, const char* operation) const;
  static void Save();
  void Raise(const Engine::Ref<Events::DictionaryEvent>& channel, const LevelData& level) const;
  void RaiseLevelEnded() const;
};

}  // namespace Quillmoor::LevelSystem
