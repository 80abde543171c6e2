// The store's load with backup recovery and its save through backup, flushed temporary file and
// rename, logged with the framework's texts.
#include "framework/storage/data_storage.hpp"

#include <cmath>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/storage/persistent_data_format.hpp"

namespace Quillmoor::DataStorage {

using DebugUtils::Quillog;

bool EngineStorageFiles::Exists(const std::string& path) {
  return Engine::Files::Exists(path);
}
bool EngineStorageFiles::CreateDirectories(const std::string& path, std::string* error) {
  return Engine::Files::CreateDirectories(path, error);
}
std::optional<std::string> EngineStorageFiles::Read(const std::string& path, size_t maxBytes,
                                                    std::string* error) {
  return Engine::Files::ReadAtMost(path, maxBytes, error);
}
bool EngineStorageFiles::WriteAndSync(const std::string& path, std::string_view data,
                                      std::string* error) {
  return Engine::Files::WriteAndSync(path, data, error);
}
bool EngineStorageFiles::Rename(const std::string& from, const std::string& to,
                                std::string* error) {
  return Engine::Files::Rename(from, to, error);
}
bool EngineStorageFiles::Remove(const std::string& path, std::string* error) {
  return Engine::Files::Remove(path, error);
}
bool EngineStorageFiles::SyncDirectory(const std::string& dir, std::string* error) {
  return Engine::Files::SyncDirectory(dir, error);
}
std::optional<std::string> EngineStorageFiles::KeepAside(const std::string& path,
                                                         std::string* error) {
  return Engine::Files::KeepAside(path, DataStorage::kKeptBadFiles, error);
}

std::shared_ptr<IStorageFiles> DefaultStorageFiles() {
  static const std::shared_ptr<IStorageFiles> files = std::make_shared<EngineStorageFiles>();
  return files;
}

DataStorage::DataStorage(std::string_view name, std::shared_ptr<IStorageFiles> files)
    : path(Engine::Files::Join(Engine::Application::PersistentDataPath(), name)),
      files_(files ? std::move(files) : DefaultStorageFiles()) {
  LoadFromDisk();
  if (!data) data = std::make_shared<PersistentData>();
}

void DataStorage::LoadFromDisk() {
  std::string error;
  const std::string dir = Engine::Files::DirectoryOf(path);
  if (!files_->Exists(dir) && !files_->CreateDirectories(dir, &error)) Quillog::LogError(error);

  const std::string backup = BackupPath();
  if (files_->Exists(path)) {
    if ((data = ReadStore(path))) return;
    KeepAside(path);
  }
  // An interrupted save leaves the backup alone; a data file that cannot be read is no better.
  if (!files_->Exists(backup)) return;
  Quillog::LogErrorFormat("Recover {0} from {1}", path, backup);
  data = ReadStore(backup);
  if (!data) {
    KeepAside(backup);
    return;
  }
  // Should the rename fail, the backup is still whole where it is, and the next save keeps it.
  if (!files_->Rename(backup, path, &error)) Quillog::LogError(error);
}

PersistentDataPtr DataStorage::ReadStore(const std::string& file) {
  std::string error;
  auto bytes = files_->Read(file, kMaxFileBytes, &error);
  if (!bytes) {
    Quillog::LogErrorFormat("Exception deserialize {0}: {1} {2}", file, error,
                            "while reading the file");
    return nullptr;
  }
  try {
    return BinaryFormat::Deserialize(*bytes);
  } catch (const Nrbf::FormatError& e) {
    Quillog::LogErrorFormat("Exception deserialize {0}: {1} {2}", file, std::string(e.what()),
                            "while decoding the records");
  }
  return nullptr;
}

void DataStorage::KeepAside(const std::string& file) {
  std::string error;
  if (auto kept = files_->KeepAside(file, &error))
    Quillog::LogFormat("The unreadable store {0} is kept as {1}", file, *kept);
  else
    Quillog::LogErrorFormat("The unreadable store {0} could not be kept aside: {1}", file, error);
}

void DataStorage::Load(IDataPersistent& target, bool root) {
  if (root) {
    target.LoadData(*data);
    return;
  }
  data->Load(target.Key(), target);
}

void DataStorage::Store(IDataPersistent& target, bool root) {
  if (root) {
    target.StoreData(*data);
    return;
  }
  target.StoreData(*data->GetOrCreate<PersistentDataPtr>(target.Key()));
}

bool DataStorage::Save() {
  std::string error;
  const char* step = "";
  auto fail = [&] {
    Quillog::LogErrorFormat("Saving {0} error {1} {2}", path, error, step);
    return false;
  };

  std::string bytes;
  try {
    bytes = BinaryFormat::Serialize(*data);
  } catch (const Nrbf::FormatError& e) {
    error = e.what();
    step = "while encoding the store";
    return fail();
  }

  // The directory was made when the store was opened. Renaming over the backup replaces any
  // old one in the same step as deleting it first would.
  const std::string backup = BackupPath(), temp = TempPath(),
                    dir = Engine::Files::DirectoryOf(path);
  if (files_->Exists(path) && !files_->Rename(path, backup, &error))
    return step = "while moving the store to the backup", fail();
  if (!files_->WriteAndSync(temp, bytes, &error))
    return step = "while writing the temporary file", fail();
  if (!files_->Rename(temp, path, &error))
    return step = "while renaming the temporary file", fail();
  // Until the new name is on disk the backup is the store a power cut leaves, so it stays.
  if (!files_->SyncDirectory(dir, &error)) return step = "while flushing the directory", fail();
  // A backup that outlives the save is harmless: the data file wins over it at the next load.
  if (!files_->Remove(backup, &error))
    Engine::Log::Warning("Saving " + path + ": the previous store " + backup + " is left behind (" +
                         error + "); the next save replaces it");
  Quillog::LogFormat("Saving {0} successfully", path);
  return true;
}

std::unique_ptr<DataStorage> GameData::_storage;

DataStorage& GameData::Storage() {
  if (!_storage) _storage = std::make_unique<DataStorage>(kFileName);
  return *_storage;
}

void GameData::Clear() {
  _storage.reset();
}

int64_t GameData::SecondsToTicks(double seconds) {
  double ticks = std::trunc(seconds * 10000000.0);
  if (std::isnan(ticks)) return 0;
  if (ticks >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (ticks <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(ticks);
}

}  // namespace Quillmoor::DataStorage
