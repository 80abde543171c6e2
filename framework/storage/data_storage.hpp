// The key-value store kept in one file of the persistent-data directory, saved with a backup and
// a rename so that an interrupted save leaves the last or the previous store, and the
// process-wide facade GameData that owns the store "data.dat".
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/storage/persistent_data.hpp"

namespace Quillmoor::DataStorage {

// The file operations a store uses, so tests can make any one of them fail.
class IStorageFiles {
 public:
  virtual ~IStorageFiles() = default;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool CreateDirectories(const std::string& path, std::string* error) = 0;
  // The whole file, or nothing when it cannot be read or is larger than `maxBytes`.
  virtual std::optional<std::string> Read(const std::string& path, size_t maxBytes,
                                          std::string* error) = 0;
  // Creates or truncates `path`, writes `data` and flushes it to disk.
  virtual bool WriteAndSync(const std::string& path, std::string_view data, std::string* error) = 0;
  virtual bool Rename(const std::string& from, const std::string& to, std::string* error) = 0;
  // True when the file is gone afterwards (also when it never existed).
  virtual bool Remove(const std::string& path, std::string* error) = 0;
  // Flushes the directory's entries (after renames) to disk.
  virtual bool SyncDirectory(const std::string& dir, std::string* error) = 0;
  // Keeps the bytes of `path` beside it before it is replaced; the name they are kept under.
  virtual std::optional<std::string> KeepAside(const std::string& path, std::string* error) = 0;
};

// The engine's files; derive from it to change one operation (tests, benchmarks).
class EngineStorageFiles : public IStorageFiles {
 public:
  bool Exists(const std::string& path) override;
  bool CreateDirectories(const std::string& path, std::string* error) override;
  std::optional<std::string> Read(const std::string& path, size_t maxBytes,
                                  std::string* error) override;
  bool WriteAndSync(const std::string& path, std::string_view data, std::string* error) override;
  bool Rename(const std::string& from, const std::string& to, std::string* error) override;
  bool Remove(const std::string& path, std::string* error) override;
  bool SyncDirectory(const std::string& dir, std::string* error) override;
  std::optional<std::string> KeepAside(const std::string& path, std::string* error) override;
};
std::shared_ptr<IStorageFiles> DefaultStorageFiles();

class DataStorage {
 public:
  // A store file larger than this is not read (it is logged as unreadable).
  static constexpr size_t kMaxFileBytes = size_t{4} << 20;
  // Unreadable store files kept beside the store (data.dat.bad, .bad.1, ...).
  static constexpr int kKeptBadFiles = 3;

  // Opens the store `name` in the persistent-data directory: reads the data file, or recovers
  // the backup when the data file is missing or cannot be read, and starts empty when there is
  // nothing readable. A file that cannot be read is kept aside (`name`.bad) first.
  explicit DataStorage(std::string_view name, std::shared_ptr<IStorageFiles> files = nullptr);

  std::string path;
  PersistentDataPtr data;  // Never null.

  // Index access: reading gives nothing for an absent key; assigning stores or replaces.
  class Entry {
   public:
    Entry(PersistentData& data, std::string_view key) : data_(data), key_(key) {}
    Entry& operator=(Value value) {
      data_.Set(key_, std::move(value));
      return *this;
    }
    operator std::optional<Value>() const { return Get(); }  // NOLINT
    std::optional<Value> Get() const {
      const Value* v = data_.Find(key_);
      return v ? std::optional<Value>(*v) : std::nullopt;
    }

   private:
    PersistentData& data_;
    std::string key_;
  };
  Entry operator[](std::string_view key) { return Entry(*data, key); }
  std::optional<Value> operator[](std::string_view key) const { return Entry(*data, key).Get(); }

  // `defaultValue` when absent, otherwise the stored value converted (ConversionError when it
  // cannot be).
  template <class T>
  T Get(std::string_view key, T defaultValue) const {
    return data->Get<T>(key, std::move(defaultValue));
  }
  template <class T>
  void Set(std::string_view key, T&& value) {
    data->Set(key, std::forward<T>(value));
  }
  bool ContainsKey(std::string_view key) const { return data->ContainsKey(key); }
  void Remove(std::string_view key) { data->Remove(key); }
  void Clear() { data->Clear(); }

  // With `root`, `target` loads from the whole store; otherwise from the child under its key,
  // and nothing happens when there is none.
  void Load(IDataPersistent& target, bool root);
  // With `root`, `target` stores into the whole store; otherwise into the child under its key,
  // created empty when absent.
  void Store(IDataPersistent& target, bool root);

  // Writes the whole store: the data file becomes the backup, a flushed temporary file is renamed
  // over it, the directory is flushed, and the backup is deleted. False (and logged) when any
  // step up to the directory flush fails; a backup that cannot be deleted after that is only a
  // warning, since the new store is in place.
  bool Save();

  std::string BackupPath() const { return path + "-bak"; }
  std::string TempPath() const { return path + "-tmp"; }

 private:
  void LoadFromDisk();
  // The store in `file`, or null (logged) when it cannot be read.
  PersistentDataPtr ReadStore(const std::string& file);
  void KeepAside(const std::string& file);

  std::shared_ptr<IStorageFiles> files_;
};

// The one store of the process, file "data.dat", loaded on first use.
class GameData {
 public:
  static constexpr const char* STORY_SHOWN = "story_shown";
  static constexpr const char* LAST_LOGIN_TIME_KEY = "LAST_LOGIN_TIME";
  static constexpr const char* LAST_ACTIVE_TIME_KEY = "LAST_ACTIVE_TIME";
  static constexpr const char* MUSIC_KEY = "MUSIC";
  static constexpr const char* SOUND_KEY = "SOUND";
  static constexpr const char* VIBRATION_KEY = "VIBRATION";
  static constexpr const char* kFileName = "data.dat";

  static DataStorage& Storage();

  template <class T>
  static T Get(std::string_view key, T defaultValue) {
    return Storage().Get<T>(key, std::move(defaultValue));
  }
  template <class T>
  static void Set(std::string_view key, T&& data) {
    Storage().Set(key, std::forward<T>(data));
  }
  static void Load(IDataPersistent& target, bool root) { Storage().Load(target, root); }
  static void Store(IDataPersistent& target, bool root) { Storage().Store(target, root); }
  static bool Save() { return Storage().Save(); }
  // Drops the in-memory store; the next access reads the file again, losing unsaved changes.
  static void Clear();

  static bool StoryShown() { return Get<bool>(STORY_SHOWN, false); }
  static void SetStoryShown(bool v) { Set(STORY_SHOWN, v); }
  // Seconds, kept as 64-bit ticks of 100 ns (truncated toward zero).
  static double LastLoginTime() { return TicksToSeconds(Get<int64_t>(LAST_LOGIN_TIME_KEY, 0)); }
  static void SetLastLoginTime(double seconds) {
    Set(LAST_LOGIN_TIME_KEY, SecondsToTicks(seconds));
  }
  static double LastActiveTime() { return TicksToSeconds(Get<int64_t>(LAST_ACTIVE_TIME_KEY, 0)); }
  static void SetLastActiveTime(double seconds) {
    Set(LAST_ACTIVE_TIME_KEY, SecondsToTicks(seconds));
  }
  static bool Music() { return Get<bool>(MUSIC_KEY, true); }
  static void SetMusic(bool v) { Set(MUSIC_KEY, v); }
  static bool Sound() { return Get<bool>(SOUND_KEY, true); }
  static void SetSound(bool v) { Set(SOUND_KEY, v); }
  static bool Vibration() { return Get<bool>(VIBRATION_KEY, true); }
  static void SetVibration(bool v) { Set(VIBRATION_KEY, v); }

  // Seconds times 10 000 000, truncated toward zero; saturates outside the 64-bit range, NaN is 0.
  static int64_t SecondsToTicks(double seconds);
  static double TicksToSeconds(int64_t ticks) { return static_cast<double>(ticks) / 10000000.0; }

 private:
  static std::unique_ptr<DataStorage> _storage;
};

}  // namespace Quillmoor::DataStorage
