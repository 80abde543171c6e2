// The framework level manager: stored progress, the choice of the next level, the level events.
#include "framework/levels/level_system.hpp"

#include <map>
#include <random>
#include <stdexcept>

#include "framework/debug/quillog.hpp"
#include "framework/storage/data_storage.hpp"

namespace Quillmoor::LevelSystem {

using DataStorage::GameData;
using DebugUtils::Quillog;

namespace {

int UniformRange(int min, int max) {
  static std::mt19937 engine{std::random_device{}()};
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(engine);
}

std::string AttemptKey(const std::string& id) {
  return std::string(LevelManager::ATTEMPT_KEY_PREFIX) + id;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Stored progress

std::string LevelManager::LevelID() const {
  return GameData::Get<std::string>(LEVEL_ID_KEY, "");
}
void LevelManager::SetLevelID(const std::string& id) {
  GameData::Set(LEVEL_ID_KEY, id);
}
LevelManager::PlayState LevelManager::State() const {
  return GameData::Get<PlayState>(PLAY_STATE_KEY, PlayState::FirstTimePlay);
}
void LevelManager::SetState(PlayState state) {
  GameData::Set(PLAY_STATE_KEY, state);
}
int32_t LevelManager::CompletedLevelCount() const {
  return GameData::Get<int32_t>(COMPLETED_LEVEL_COUNT_KEY, 0);
}
void LevelManager::SetCompletedLevelCount(int32_t count) {
  GameData::Set(COMPLETED_LEVEL_COUNT_KEY, count);
}
int32_t LevelManager::GetLevelAttempt(const std::string& id) const {
  return GameData::Get<int32_t>(AttemptKey(id), 0);
}
void LevelManager::SetLevelAttempt(const std::string& id, int32_t value) {
  GameData::Set(AttemptKey(id), value);
}
int32_t LevelManager::LevelIndex() const {
  const int32_t completed = CompletedLevelCount();
  return State() == PlayState::Completed ? completed - 1 : completed;
}

void LevelManager::Save() {
  GameData::Save();
}

// ---------------------------------------------------------------------------------------------
// Levels

void LevelManager::Initialize() {
  if (initialized) return;
  initialized = true;
  for (size_t i = 0; i < levels.size(); ++i)
    if (LevelData* level = levels[i].Get()) level->Initialize(static_cast<int32_t>(i));
  switch (State()) {
    case PlayState::FirstTimePlay:
      OnFirstTimePlay();
      break;
    case PlayState::Completed:
      OnNextLevel();
      break;
    case PlayState::Playing:
    case PlayState::Failed:
      break;
    default:
      throw std::out_of_range("The stored play state " +
                              std::to_string(static_cast<int32_t>(State())) +
                              " is not a PlayState");
  }
  if (GetLevel(LevelID()) == nullptr) {
    if (LevelData* next = GetNextLevel()) SetLevelID(next->Id());
  }
}

LevelData* LevelManager::GetCurrentLevel() {
  Initialize();
  LevelData* current = GetLevel(LevelID());
  if (current == nullptr) return nullptr;
  const int32_t shift = CompletedLevelCount() - current->Index;
  for (size_t i = 0; i < levels.size(); ++i)
    if (LevelData* level = levels[i].Get()) level->DisplayIndex = static_cast<int32_t>(i) + shift;
  return current;
}

LevelData* LevelManager::GetNextLevel() {
  const int count = LevelCount();
  if (count == 0) return nullptr;
  const int32_t completed = CompletedLevelCount();
  if (completed < count) return GetLevel(completed < 0 ? 0 : completed);
  switch (runOutOfLevel) {
    case RunOutOfLevel::PlayFromBeginning:
      return GetLevel(completed % count);
    case RunOutOfLevel::PlayLastLevel:
      return GetLevel(count - 1);
    case RunOutOfLevel::PlayRandomLevel: {
      const LevelData* current = GetLevel(LevelID());
      const int c = current != nullptr ? current->Index : 0;
      if (c % 6 == 5) {
        // The first level of a random block of six other than the first.
        const int blocks = count / 6;
        const int r =
            blocks <= 2 ? 1 : (randomRange ? randomRange(1, blocks) : UniformRange(1, blocks));
        if (LevelData* pick = GetLevel(6 * r)) return pick;
        // Fewer than seven levels: a block past the end, so the list starts again.
        return GetLevel(0);
      }
      return GetLevel((c + 1) % count);
    }
  }
  throw std::out_of_range("runOutOfLevel " + std::to_string(static_cast<int32_t>(runOutOfLevel)) +
                          " is not a RunOutOfLevel");
}

LevelData* LevelManager::GetLevel(const std::string& id) const {
  for (const Engine::Ref<LevelData>& level : levels)
    if (LevelData* l = level.Get(); l != nullptr && l->Id() == id) return l;
  return nullptr;
}

LevelData* LevelManager::GetLevel(int index) const {
  if (index < 0 || index >= LevelCount()) return nullptr;
  return levels[static_cast<size_t>(index)].Get();
}

LevelData* LevelManager::Listed(const std::string& id, const char* operation) const {
  LevelData* level = GetLevel(id);
  if (level == nullptr)
    Quillog::LogError(std::string("LevelManager.") + operation + ": no level has the id '" + id +
                      "'");
  return level;
}

// ---------------------------------------------------------------------------------------------
// Progress operations

void LevelManager::OnFirstTimePlay() {
  SetState(PlayState::Playing);
  if (LevelData* first = GetLevel(0)) SetLevelID(first->Id());
  Save();
}

void LevelManager::OnNextLevel() {
  if (LevelData* next = GetNextLevel()) SetLevelID(next->Id());
  SetState(PlayState::Playing);
  Save();
}

void LevelManager::OnLevelStart(const std::string& id) {
  LevelData* level = Listed(id, "OnLevelStart");
  if (level == nullptr) return;
  SetState(PlayState::Playing);
  SetLevelAttempt(id, GetLevelAttempt(id) + 1);
  Save();
  Raise(analyticsLevelStartEvent, *level);
}

void LevelManager::OnLevelCompleted(const std::string& id) {
  LevelData* level = Listed(id, "OnLevelCompleted");
  if (level == nullptr) return;
  SetState(PlayState::Completed);
  SetCompletedLevelCount(CompletedLevelCount() + 1);
  Save();
  Quillog::LogFormat("Level {0} Completed", level->Index + 1);
  RaiseLevelEnded();
  Raise(analyticsLevelCompletedEvent, *level);
}

void LevelManager::OnLevelFailed(const std::string& id) {
  LevelData* level = Listed(id, "OnLevelFailed");
  if (level == nullptr) return;
  SetState(PlayState::Failed);
  Save();
  Quillog::LogFormat("Level {0} failed", level->Index + 1);
  RaiseLevelEnded();
  Raise(analyticsLevelFailedEvent, *level);
}

void LevelManager::OnLevelRestart(const std::string& id) {
  LevelData* level = Listed(id, "OnLevelRestart");
  if (level == nullptr) return;
  if (State() == PlayState::Completed) SetCompletedLevelCount(CompletedLevelCount() - 1);
  SetState(PlayState::Playing);
  Save();
  RaiseLevelEnded();
  Raise(analyticsLevelRestartEvent, *level);
}

void LevelManager::SetCurrentLevel(const LevelData* level) {
  int position = -1;
  for (size_t i = 0; i < levels.size(); ++i)
    if (level != nullptr && levels[i].Get() == level) {
      position = static_cast<int>(i);
      break;
    }
  if (position < 0) {
    Quillog::LogError("Drag level to LevelManager first!");
    return;
  }
  SetLevelID(level->Id());
  SetCompletedLevelCount(position);
  SetState(PlayState::Playing);
  Save();
}

void LevelManager::CheckId() const {
  std::map<std::string, int> counts;
  std::vector<std::string> order;
  for (const Engine::Ref<LevelData>& level : levels)
    if (const LevelData* l = level.Get())
      if (counts[l->Id()]++ == 0) order.push_back(l->Id());
  bool duplicate = false;
  for (const std::string& id : order)
    if (counts[id] > 1) {
      Quillog::LogError(id);
      duplicate = true;
    }
  if (!duplicate) Quillog::Log("No duplicate id");
}

// ---------------------------------------------------------------------------------------------
// Events

std::shared_ptr<Utils::Dictionary> LevelManager::AnalyticsPayload(const LevelData& level) const {
  auto payload = std::make_shared<Utils::Dictionary>();
  payload->Add("index", level.Index + 1);
  payload->Add("name", level.Index);
  payload->Add("id", level.Id());
  payload->Add("attemptNum", GetLevelAttempt(level.Id()));
  return payload;
}

void LevelManager::Raise(const Engine::Ref<Events::DictionaryEvent>& channel,
                         const LevelData& level) const {
  if (Events::DictionaryEvent* e = channel.Get()) e->Raise(AnalyticsPayload(level));
}

void LevelManager::RaiseLevelEnded() const {
  if (Events::Event* e = levelEndedEvent.Get()) e->Raise();
}

}  // namespace Quillmoor::LevelSystem
