// The key-value store on disk: first run, backup recovery (also from an unreadable data file),
// interrupted saves, unreadable files kept aside, and the GameData facade's keys and accessors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/storage/data_storage.hpp"
#include "framework/storage/persistent_data_format.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::DataStorage;
using Engine::LogCapture;
using Engine::LogLevel;

namespace {

class DataStorageTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameData::Clear();
  }
  void TearDown() override {
    GameData::Clear();
    WorldTest::TearDown();
  }
  LogCapture quiet_;  // Keeps the store's log lines off the test output.
  std::string DataPath() const { return dir_.File("data.dat"); }
  static bool Exists(const std::string& p) { return std::filesystem::exists(p); }
  static void WriteFile(const std::string& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& p) {
    return Engine::Files::ReadAll(p).value_or("(missing)");
  }
  static std::string StoreWith(int x) {
    PersistentData d;
    d.Set("x", x);
    return BinaryFormat::Serialize(d);
  }
};

TEST_F(DataStorageTest, FirstRunGivesDefaultsAndTheFirstSaveLeavesOnlyTheDataFile) {
  EXPECT_TRUE(GameData::Music());
  EXPECT_TRUE(GameData::Sound());
  EXPECT_TRUE(GameData::Vibration());
  EXPECT_FALSE(GameData::StoryShown());
  EXPECT_EQ(GameData::Get<int>("COMPLETED_LEVEL_COUNT", 0), 0);
  EXPECT_FALSE(Exists(DataPath()));

  GameData::Set("COMPLETED_LEVEL_COUNT", 3);
  GameData::SetMusic(false);
  LogCapture log;
  ASSERT_TRUE(GameData::Save());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Saving " + DataPath() + " successfully"));
  EXPECT_TRUE(Exists(DataPath()));
  EXPECT_FALSE(Exists(DataPath() + "-bak"));
  EXPECT_FALSE(Exists(DataPath() + "-tmp"));

  GameData::Clear();
  EXPECT_EQ(GameData::Get<int>("COMPLETED_LEVEL_COUNT", 0), 3);
  EXPECT_FALSE(GameData::Music());
}

TEST_F(DataStorageTest, TimeAccessorsKeepTruncatedTicks) {
  GameData::SetLastLoginTime(1.5);
  EXPECT_EQ(std::get<int64_t>(*GameData::Storage()[GameData::LAST_LOGIN_TIME_KEY].Get()), 15000000);
  EXPECT_EQ(GameData::LastLoginTime(), 1.5);
  EXPECT_EQ(GameData::LastActiveTime(), 0.0);
  GameData::SetLastActiveTime(2.99999999e-7);
  EXPECT_EQ(GameData::Get<int64_t>(GameData::LAST_ACTIVE_TIME_KEY, 0), 2);
  GameData::SetLastActiveTime(-2.5e-7);
  EXPECT_EQ(GameData::Get<int64_t>(GameData::LAST_ACTIVE_TIME_KEY, 0), -2);
  GameData::SetLastLoginTime(1.7e9);
  ASSERT_TRUE(GameData::Save());
  GameData::Clear();
  EXPECT_EQ(GameData::LastLoginTime(), 1.7e9);
}

TEST_F(DataStorageTest, ABackupWithoutADataFileIsRecovered) {
  WriteFile(DataPath() + "-bak", StoreWith(7));
  LogCapture log;
  EXPECT_EQ(GameData::Get<int>("x", 0), 7);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Recover " + DataPath() + " from " + DataPath() + "-bak"));
  EXPECT_TRUE(Exists(DataPath()));
  EXPECT_FALSE(Exists(DataPath() + "-bak"));
}

TEST_F(DataStorageTest, WithBothFilesTheDataFileWinsAndTheNextSaveDropsTheBackup) {
  WriteFile(DataPath(), StoreWith(2));
  WriteFile(DataPath() + "-bak", StoreWith(1));
  EXPECT_EQ(GameData::Get<int>("x", 0), 2);
  EXPECT_TRUE(Exists(DataPath() + "-bak"));
  ASSERT_TRUE(GameData::Save());
  EXPECT_FALSE(Exists(DataPath() + "-bak"));
}

TEST_F(DataStorageTest, ClearDropsUnsavedChanges) {
  GameData::Set("x", 1);
  ASSERT_TRUE(GameData::Save());
  GameData::Set("x", 2);
  GameData::Set("y", true);
  GameData::Clear();
  EXPECT_EQ(GameData::Get<int>("x", 0), 1);
  EXPECT_FALSE(GameData::Storage().ContainsKey("y"));
}

TEST_F(DataStorageTest, AnUnreadableDataFileIsKeptAsideAndTheBackupRecovered) {
  WriteFile(DataPath(), "not a store at all");
  WriteFile(DataPath() + "-bak", StoreWith(1));
  LogCapture log;
  DataStorage store("data.dat");
  EXPECT_EQ(store.Get<int>("x", 0), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception deserialize " + DataPath() + ": "));
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Recover " + DataPath() + " from " + DataPath() + "-bak"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "is kept as " + DataPath() + ".bad"));
  EXPECT_EQ(ReadFile(DataPath() + ".bad"), "not a store at all");
  EXPECT_FALSE(Exists(DataPath() + "-bak"));
  // The next save keeps the recovered store and replaces nothing good.
  store.Set("y", 2);
  ASSERT_TRUE(store.Save());
  DataStorage again("data.dat");
  EXPECT_EQ(again.Get<int>("x", 0), 1);
  EXPECT_EQ(again.Get<int>("y", 0), 2);
}

TEST_F(DataStorageTest, WithNeitherFileReadableTheStoreStartsEmptyAndBothAreKept) {
  WriteFile(DataPath(), "garbage");
  WriteFile(DataPath() + "-bak", StoreWith(1).substr(0, 20));
  LogCapture log;
  DataStorage store("data.dat");
  EXPECT_EQ(store.data->Count(), 0u);
  EXPECT_EQ(ReadFile(DataPath() + ".bad"), "garbage");
  EXPECT_EQ(ReadFile(DataPath() + "-bak.bad"), StoreWith(1).substr(0, 20));
  store.Set("x", 5);
  ASSERT_TRUE(store.Save());
  EXPECT_FALSE(Exists(DataPath() + "-bak"));
  EXPECT_EQ(DataStorage("data.dat").Get<int>("x", 0), 5);
}

TEST_F(DataStorageTest, AnOversizedDataFileIsNotRead) {
  WriteFile(DataPath(), std::string(DataStorage::kMaxFileBytes + 1, '\0'));
  LogCapture log;
  DataStorage store("data.dat");
  EXPECT_EQ(store.data->Count(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "larger than"));
}

// The engine's files, except that one chosen call fails (a write first leaves half the bytes).
class FaultyFiles : public EngineStorageFiles {
 public:
  FaultyFiles(std::string op, std::string suffix, int occurrence)
      : op_(std::move(op)), suffix_(std::move(suffix)), occurrence_(occurrence) {}
  bool WriteAndSync(const std::string& p, std::string_view data, std::string* e) override {
    if (Fails("write", p)) {
      EngineStorageFiles::WriteAndSync(p, data.substr(0, data.size() / 2), e);
      return Failed(e);
    }
    return EngineStorageFiles::WriteAndSync(p, data, e);
  }
  bool Rename(const std::string& from, const std::string& to, std::string* e) override {
    return Fails("rename", from) ? Failed(e) : EngineStorageFiles::Rename(from, to, e);
  }
  bool Remove(const std::string& p, std::string* e) override {
    return Fails("remove", p) ? Failed(e) : EngineStorageFiles::Remove(p, e);
  }
  bool SyncDirectory(const std::string& dir, std::string* e) override {
    return Fails("sync", "/") ? Failed(e) : EngineStorageFiles::SyncDirectory(dir, e);
  }

 private:
  bool Fails(const std::string& op, const std::string& path) {
    return op == op_ && path.ends_with(suffix_) && ++seen_ == occurrence_;
  }
  static bool Failed(std::string* e) {
    *e = "simulated power loss";
    return false;
  }
  std::string op_, suffix_;
  int occurrence_, seen_ = 0;
};

TEST_F(DataStorageTest, ASaveInterruptedAtAnyStepLeavesALoadableStore) {
  struct Step {
    const char* what;
    const char* op;
    const char* suffix;
    int expected;  // The value the next load finds: the old store (1) or the new one (2).
    bool saved;    // Whether the save reports success.
  };
  const Step steps[] = {
      {"moving the store to the backup", "rename", "data.dat", 1, false},
      {"writing the temporary file", "write", "-tmp", 1, false},
      {"renaming the temporary file", "rename", "-tmp", 1, false},
      {"flushing the directory", "sync", "/", 2, false},
      // The new store is in place: the stale backup is only a warning.
      {"deleting the backup", "remove", "-bak", 2, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    for (const char* f : {"data.dat", "data.dat-bak", "data.dat-tmp"})
      std::filesystem::remove(dir_.File(f));
    {
      DataStorage first("data.dat");
      first.Set("x", 1);
      ASSERT_TRUE(first.Save());
    }
    LogCapture log;
    DataStorage store("data.dat", std::make_shared<FaultyFiles>(s.op, s.suffix, 1));
    store.Set("x", 2);
    EXPECT_EQ(store.Save(), s.saved);
    if (s.saved) {
      EXPECT_TRUE(log.Contains(
          LogLevel::Warning,
          "the previous store " + DataPath() + "-bak is left behind (simulated power loss)"));
      EXPECT_TRUE(log.Contains(LogLevel::Info, "Saving " + DataPath() + " successfully"));
    } else {
      EXPECT_TRUE(log.Contains(
          LogLevel::Error,
          "Saving " + DataPath() + " error simulated power loss while " + std::string(s.what)));
      EXPECT_FALSE(log.Contains(LogLevel::Info, "successfully"));
    }
    // A failed flush keeps the backup, so a power cut before the rename reached the disk still
    // leaves the old store to recover.
    if (std::string(s.op) == "sync") {
      EXPECT_TRUE(Exists(DataPath() + "-bak"));
    }
    EXPECT_EQ(DataStorage("data.dat").Get<int>("x", 0), s.expected);
  }
}

struct Settings : IDataPersistent {
  int volume = 0;
  std::string Key() const override { return "settings"; }
  void LoadData(PersistentData& d) override { volume = d.Get<int>("volume", -1); }
  void StoreData(PersistentData& d) override { d.Set("volume", volume); }
};

TEST_F(DataStorageTest, ObjectsStoreThemselvesAtTheRootOrUnderTheirKey) {
  Settings s;
  s.volume = 4;
  GameData::Store(s, false);
  s.volume = 9;
  GameData::Store(s, true);
  EXPECT_EQ(GameData::Get<int>("volume", 0), 9);
  ASSERT_TRUE(GameData::Save());
  GameData::Clear();

  Settings child, root;
  GameData::Load(child, false);
  GameData::Load(root, true);
  EXPECT_EQ(child.volume, 4);
  EXPECT_EQ(root.volume, 9);

  DataStorage& store = GameData::Storage();
  store["name"] = std::string("Claw");
  EXPECT_EQ(std::get<std::string>(*store["name"].Get()), "Claw");
  EXPECT_FALSE(store["nothing"].Get().has_value());
  store.Remove("name");
  store.Remove("name");
  EXPECT_FALSE(store.ContainsKey("name"));
  store.Clear();
  Settings none;
  none.volume = 3;
  GameData::Load(none, false);
  EXPECT_EQ(none.volume, 3);
}

}  // namespace
