// Savable variables over GameData; the store's conversion failures become the variables' own.
#include "framework/variables/game_data_store.hpp"

#include <string>

#include "framework/storage/data_storage.hpp"

namespace Quillmoor::Variables {

namespace {

using DataStorage::GameData;

template <class T>
T Read(std::string_view key, T defaultValue) {
  try {
    return GameData::Get<T>(key, std::move(defaultValue));
  } catch (const DataStorage::ConversionError& e) {
    throw ConversionError(e.what());
  }
}

}  // namespace

GameDataStore& GameDataStore::Instance() {
  static GameDataStore store;
  return store;
}

bool GameDataStore::ContainsKey(std::string_view key) const {
  return GameData::Storage().ContainsKey(key);
}
bool GameDataStore::GetBool(std::string_view key, bool defaultValue) const {
  return Read<bool>(key, defaultValue);
}
int32_t GameDataStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return Read<int32_t>(key, defaultValue);
}
float GameDataStore::GetFloat(std::string_view key, float defaultValue) const {
  return Read<float>(key, defaultValue);
}
double GameDataStore::GetDouble(std::string_view key, double defaultValue) const {
  return Read<double>(key, defaultValue);
}
std::string GameDataStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return Read<std::string>(key, std::string(defaultValue));
}
Engine::Vector3 GameDataStore::GetVector3(std::string_view key,
                                          const Engine::Vector3& defaultValue) const {
  return Read<Engine::Vector3>(key, defaultValue);
}
DataType::ShortDouble GameDataStore::GetShortDouble(std::string_view key,
                                                    DataType::ShortDouble defaultValue) const {
  return Read<DataType::ShortDouble>(key, defaultValue);
}

void GameDataStore::SetBool(std::string_view key, bool value) {
  GameData::Set(key, value);
}
void GameDataStore::SetInt(std::string_view key, int32_t value) {
  GameData::Set(key, value);
}
void GameDataStore::SetFloat(std::string_view key, float value) {
  GameData::Set(key, value);
}
void GameDataStore::SetDouble(std::string_view key, double value) {
  GameData::Set(key, value);
}
void GameDataStore::SetString(std::string_view key, std::string_view value) {
  GameData::Set(key, std::string(value));
}
void GameDataStore::SetVector3(std::string_view key, const Engine::Vector3& value) {
  GameData::Set(key, Engine::Vector3(value));
}
void GameDataStore::SetShortDouble(std::string_view key, DataType::ShortDouble value) {
  GameData::Set(key, value);
}

}  // namespace Quillmoor::Variables
