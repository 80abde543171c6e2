// The player save record's holder and its JSON file under the persistent-data directory:
// data/Velora/Pinwhistle.txt, loaded once at launch and written at scene changes and on quit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/save/game_data_local.hpp"
#include "game/save/record_rules.hpp"
#include "game/save/save_json.hpp"

namespace DataLocal {

namespace Detail {
std::string FilePath(std::string_view folderName, std::string_view fileName);
// Writes `text` atomically (temporary file, flushed, renamed over the old file); logged.
bool SaveText(const std::string& text, std::string_view folderName, std::string_view fileName);
// The file's text, or nothing (logged) when its folder or the file cannot be read.
std::optional<std::string> LoadText(std::string_view folderName, std::string_view fileName,
                                    size_t maxBytes);
void LogInvalid(std::string_view folderName, std::string_view fileName, const std::string& why);
}  // namespace Detail

class GameData {
 public:
  static constexpr const char* folderName = "Velora";
  static constexpr const char* fileName = "Pinwhistle";

  // Unreadable files kept beside the save file (Pinwhistle.txt.bad, .bad.1, ...).
  static constexpr int kKeptBadFiles = 3;

  // Empty until LoadData; from then on always a complete record, read and changed in place.
  static std::unique_ptr<GameDataLocal> Data;

  // The maps and hand types that exist, which LoadData holds the record to; set before it.
  static void SetRules(RecordRules rules) { rules_ = std::move(rules); }

  // First thing at launch: loads the file and saves it back. A record whose text is JSON keeps
  // every value that reads and is within the rules; each other value takes its fresh value
  // (one warning each), and the file as it was is kept aside first. A missing file, text that
  // is not a record (kept aside) or a record of an earlier format starts over with a fresh one.
  static void LoadData();
  // Writes Data to the save file (nothing before LoadData). False when the write failed.
  static bool SaveData();
  // The record of a first launch. Deletes every key of the preference store first, since the
  // painted textures there belong to the slots of the record being replaced.
  static GameDataLocal GetGameData();
  static std::string FilePath() { return Detail::FilePath(folderName, fileName); }

 private:
  static void Adopt(GameDataLocal record);
  static void StartOver();
  static RecordRules rules_;
};

}  // namespace DataLocal

// A record of type T kept as JSON text in a file; T needs a DataLocal::JsonCodec. (The name
// adds "Store" because a class cannot share the name of the namespace DataLocal.)
template <class T>
class DataLocalStore {
 public:
  // <persistent data>/data/<folderName>/<fileName>.txt, or the folder itself for an empty name.
  static std::string GetFilePath(std::string_view folderName, std::string_view fileName) {
    return DataLocal::Detail::FilePath(folderName, fileName);
  }
  // Replaces the file; a failure is logged and leaves the old file in place. False on failure.
  static bool Save(const T& data, std::string_view folderName, std::string_view fileName) {
    return DataLocal::Detail::SaveText(DataLocal::JsonCodec<T>::Write(data), folderName, fileName);
  }
  // Nothing when the folder or file is missing or unreadable, or the text is not a valid record.
  static std::optional<T> Load(std::string_view folderName, std::string_view fileName) {
    auto text =
        DataLocal::Detail::LoadText(folderName, fileName, DataLocal::JsonCodec<T>::kMaxBytes);
    if (!text) return std::nullopt;
    std::string why;
    auto data = DataLocal::JsonCodec<T>::Read(*text, &why);
    if (!data) DataLocal::Detail::LogInvalid(folderName, fileName, why);
    return data;
  }
};
