// The store's load with backup recovery and its save through backup, flushed temporary file and
// rename, logged with the framework's texts.
#include "framework/storage/data_storage.hpp"

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/storage/persistent_data_format.hpp"

namespace Quillmoor::DataStorage {

using DebugUtils::Quillog;

namespace {

class EngineFiles : public IStorageFiles {
 public:
  bool Exists(const std::string& path) override { return Engine::Files::Exists(path); }
  bool CreateDirectories(const std::string& path, std::string* error) override {
    return Engine::Files::CreateDirectories(path, error);
  }
  std::optional<std::string> Read(const std::string& path, size_t maxBytes,
                                  std::string* error) override {
    return Engine::Files::ReadAtMost(path, maxBytes, error);
  }
  bool WriteAndSync(const std::string& path, std::string_view data, std::string* error) override {
    return Engine::Files::WriteAndSync(path, data, error);
  }
  bool Rename(const std::string& from, const std::string& to, std::string* error) override {
    return Engine::Files::Rename(from, to, error);
  }
  bool Remove(const std::string& path, std::string* error) override {
    return Engine::Files::Remove(path, error);
  }
};

}  // namespace

std::shared_ptr<IStorageFiles> DefaultStorageFiles() {
  static const std::shared_ptr<IStorageFiles> files = std::make_shared<EngineFiles>();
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

  std::string readFrom = path;
  const std::string backup = BackupPath();
  if (files_->Exists(backup) && !files_->Exists(path)) {
    Quillog::LogErrorFormat("Recover {0} from {1}", path, backup);
    // Should the rename fail, the backup is still whole: read it where it is.
    if (!files_->Rename(backup, path, &error)) {
      Quillog::LogError(error);
      readFrom = backup;
    }
  }
  if (!files_->Exists(readFrom)) return;

  auto bytes = files_->Read(readFrom, kMaxFileBytes, &error);
  if (!bytes) {
    Quillog::LogErrorFormat("Exception deserialize {0}: {1} {2}", path, error,
                            "while reading the file");
    return;
  }
  try {
    data = BinaryFormat::Deserialize(*bytes);
  } catch (const Nrbf::FormatError& e) {
    Quillog::LogErrorFormat("Exception deserialize {0}: {1} {2}", path, std::string(e.what()),
                            "while decoding the records");
  }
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
  const std::string backup = BackupPath(), temp = TempPath();
  if (files_->Exists(path) && !files_->Rename(path, backup, &error))
    return step = "while moving the store to the backup", fail();
  if (!files_->WriteAndSync(temp, bytes, &error))
    return step = "while writing the temporary file", fail();
  if (!files_->Rename(temp, path, &error))
    return step = "while renaming the temporary file", fail();
  if (!files_->Remove(backup, &error)) return step = "while deleting the backup", fail();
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
