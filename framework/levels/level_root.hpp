// The framework's asset-keyed level loader: a level is a template registered under the key
// "Level{0}" (its number in decimal) whose root carries a LevelMap; LevelRoot places one level at
// a time under its parent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/keyed_assets.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/transform.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/events.hpp"

// The root behaviour of a level asset.
class LevelMap : public Quillmoor::Core::BaseMono {};

// The outcome of one LevelRoot::LoadLevel. Main thread only.
class LevelLoadTask {
 public:
  bool IsDone() const { return done; }
  bool IsFaulted() const { return done && !error.empty(); }
  // Why the load failed; empty on success.
  const std::string& Error() const { return error; }

  bool done = false;
  std::string error;
};

class LevelRoot : public Quillmoor::Core::BaseMono {
 public:
  Engine::Ref<Engine::Transform> parent;
  Engine::Ref<Quillmoor::Events::BooleanEvent> showLoadingLevelEvent;
  Engine::Ref<LevelMap> currentLevel;
  bool isLoadLevel = false;

  // Replaces the level under `parent` with level `currentLevel`; the task ends when it is placed
  // or the load failed. A call while a load runs ends at once and changes nothing.
  std::shared_ptr<LevelLoadTask> LoadLevel(int32_t currentLevel);
  // Starts loading the asset keyed "Level{levelIndex}"; its result is the level's template.
  static std::shared_ptr<Engine::KeyedAssetLoad> GetLevel(int32_t levelIndex);
  // "Level" followed by the number in plain decimal.
  static std::string LevelKey(int32_t levelIndex);

 private:
  Engine::Routine Load(int32_t level, std::shared_ptr<LevelLoadTask> task);
};
