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
RecordRules GameData::rules_;

namespace {

// Keeps the save file's bytes aside before they are replaced, and says where.
void KeepAside(const std::string& path, const char* why) {
  std::string error;
  if (auto kept = Engine::Files::KeepAside(path, GameData::kKeptBadFiles, &error))
    Engine::Log::Warning(std::string("The save record ") + why + " is kept as " + *kept);
  else
    Engine::Log::Error(std::string("The save record ") + why +
                       " could not be kept aside: " + error);
}

}  // namespace

GameDataLocal GameData::GetGameData() {
  Engine::Prefs::DeleteAll();
  // Written at once: the fresh record is saved right after, and a crash in between must not
  // bring the old paint back onto the new starter slot.
  Engine::Prefs::Save();
  GameDataLocal d = FreshRecord();
  d.IsClearData = false;  // LoadData marks the records it writes.
  return d;
}

void GameData::Adopt(GameDataLocal record) {
  Data = std::make_unique<GameDataLocal>(std::move(record));
  SaveData();
  Engine::Log::Info(JsonCodec<GameDataLocal>::Write(*Data));
}

void GameData::StartOver() {
  GameDataLocal fresh = GetGameData();
  fresh.IsClearData = true;
  Adopt(std::move(fresh));
}

void GameData::LoadData() {
  const std::string path = FilePath();
  if (!Engine::Files::IsDirectory(Engine::Files::DirectoryOf(path))) {
    StartOver();
    return;
  }
  std::optional<std::string> text =
      Detail::LoadText(folderName, fileName, JsonCodec<GameDataLocal>::kMaxBytes);
  if (!text) {
    // A file that is there but cannot be read (too large, say) is not lost with the fresh start.
    if (Engine::Files::Exists(path)) KeepAside(path, "that could not be read");
    StartOver();
    return;
  }
  std::string why;
  std::vector<std::string> notes;
  std::optional<GameDataLocal> record = JsonCodec<GameDataLocal>::Read(*text, &why, &notes);
  if (!record) {
    Detail::LogInvalid(folderName, fileName, why);
    KeepAside(path, "that could not be read");
    StartOver();
    return;
  }
  // A record of an earlier format starts over, as it always has.
  if (!record->IsClearData) {
    StartOver();
    return;
  }
  for (std::string& note : RepairRanges(*record, rules_))
    notes.push_back(std::move(note));
  if (!notes.empty()) {
    for (const std::string& note : notes)
      Engine::Log::Warning("The save record " + path + ": " + note);
    KeepAside(path, "as it was before its repair");
  }
  Adopt(std::move(*record));
}

bool GameData::SaveData() {
  if (!Data) return false;
  return DataLocalStore<GameDataLocal>::Save(*Data, folderName, fileName);
}

}  // namespace DataLocal
