// Loading, repairing and saving the player save record, with the engine log's texts.
#include "game/save/game_data.hpp"

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"

namespace DataLocal {

namespace Detail {

std::string FilePath(std::string_view folderName, std::string_view fileName) {
  std::string dir = Engine::Files::Join(Engine::Application::PersistentDataPath(),
                                        "data/" + std::string(folderName));
  if (fileName.empty()) return dir;
  return Engine::Files::Join(dir, std::string(fileName) + ".txt");
}

bool SaveText(const std::string& text, std::string_view folderName, std::string_view fileName) {
  const std::string path = FilePath(folderName, fileName);
  std::string error;
  if (Engine::Files::CreateDirectories(Engine::Files::DirectoryOf(path), &error) &&
      Engine::Files::WriteAtomically(path, text, &error)) {
    Engine::Log::Info("Save data to: " + path);
    return true;
  }
  Engine::Log::Error("Failed to save data to: " + path);
  Engine::Log::Error("Error " + error);
  return false;
}

std::optional<std::string> LoadText(std::string_view folderName, std::string_view fileName,
                                    size_t maxBytes) {
  const std::string path = FilePath(folderName, fileName);
  if (!Engine::Files::IsDirectory(Engine::Files::DirectoryOf(path))) {
    Engine::Log::Warning("File or path does not exist! " + path);
    return std::nullopt;
  }
  std::string error;
  auto text = Engine::Files::ReadAtMost(path, maxBytes, &error);
  if (!text) {
    Engine::Log::Warning("Failed to load data from: " + path);
    Engine::Log::Warning("Error: " + error);
    return std::nullopt;
  }
  Engine::Log::Info("<color=green>Loaded all data from: </color>" + path);
  return text;
}

void LogInvalid(std::string_view folderName, std::string_view fileName, const std::string& why) {
  const std::string path = FilePath(folderName, fileName);
  Engine::Log::Warning("Failed to load data from: " + path);
  Engine::Log::Warning("Error: " + why);
}

}  // namespace Detail

std::unique_ptr<GameDataLocal> GameData::Data;

GameDataLocal GameData::GetGameData() {
  Engine::Prefs::DeleteAll();
  // Written at once: the fresh record is saved right after, and a crash in between must not
  // bring the old paint back onto the new starter slot.
  Engine::Prefs::Save();
  GameDataLocal d;
  d.CurrentLevel = 1;
  d.CurrentLevelMap = 1;
  d.Music = true;
  d.Sound = true;
  d.Vibrate = true;
  d.Coin = 0;
  d.DayReward = 0;
  d.OwnHands = {DefaultHand()};
  d.SlotHands = {std::make_shared<DataSlotHand>(StarterSlot())};
  d.IndexSlot = 0;
  d.FreeHint = -2;
  return d;
}

void GameData::Adopt(GameDataLocal record) {
  Data = std::make_unique<GameDataLocal>(std::move(record));
  SaveData();
  Engine::Log::Info(JsonCodec<GameDataLocal>::Write(*Data));
}

void GameData::LoadData() {
  const std::string path = FilePath();
  if (!Engine::Files::IsDirectory(Engine::Files::DirectoryOf(path))) {
    GameDataLocal fresh = GetGameData();
    fresh.IsClearData = true;
    Adopt(std::move(fresh));
    return;
  }
  // Absent lists come back from the reader already repaired with their defaults.
  std::optional<GameDataLocal> loaded = DataLocalStore<GameDataLocal>::Load(folderName, fileName);
  GameDataLocal record = loaded ? std::move(*loaded) : GetGameData();
  if (record.IsClearData) {
    Adopt(std::move(record));
    return;
  }
  // A record of an earlier format (or a fresh one after a failed load) starts over.
  GameDataLocal fresh = GetGameData();
  fresh.IsClearData = true;
  Adopt(std::move(fresh));
}

bool GameData::SaveData() {
  if (!Data) return false;
  return DataLocalStore<GameDataLocal>::Save(*Data, folderName, fileName);
}

}  // namespace DataLocal
