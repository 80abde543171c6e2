// The savable variables' store on the framework's key-value file "data.dat": reads and writes go
// to GameData's in-memory store and reach the file when the store is next saved.
#pragma once

#include "framework/variables/savable_store.hpp"

namespace Quillmoor::Variables {

class GameDataStore : public ISavableStore {
 public:
  bool ContainsKey(std::string_view key) const override;
  bool GetBool(std::string_view key, bool defaultValue) const override;
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override;
  float GetFloat(std::string_view key, float defaultValue) const override;
  double GetDouble(std::string_view key, double defaultValue) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue) const override;
  Engine::Vector3 GetVector3(std::string_view key,
                             const Engine::Vector3& defaultValue) const override;
  DataType::ShortDouble GetShortDouble(std::string_view key,
                                       DataType::ShortDouble defaultValue) const override;
  void SetBool(std::string_view key, bool value) override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetDouble(std::string_view key, double value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void SetVector3(std::string_view key, const Engine::Vector3& value) override;
  void SetShortDouble(std::string_view key, DataType::ShortDouble value) override;

  // The process's one adapter, for SavableStore::Use.
  static GameDataStore& Instance();
};

}  // namespace Quillmoor::Variables
