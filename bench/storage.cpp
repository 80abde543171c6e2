// The key-value store with 200 entries: encoding, saving with and without the flush to disk,
// loading, and writing the same bytes raw with the same flushes (the file's, then its
// directory's, as a save that must survive a power cut needs): the store's save should stay
// within 1.2 times that.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "framework/storage/data_storage.hpp"
#include "framework/storage/persistent_data_format.hpp"

using namespace Quillmoor::DataStorage;

namespace {

// A scratch persistent-data directory for the whole run.
const std::string& BenchDir() {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hg-bench-XXXXXX").string();
    std::string made = ::mkdtemp(tmpl.data());
    Engine::Application::SetPersistentDataPath(made);
    Engine::Log::SetConsoleEnabled(false);
    std::atexit([] { std::filesystem::remove_all(Engine::Application::PersistentDataPath()); });
    return made;
  }();
  return dir;
}

// Entries of the kinds the game keeps: flags, counters, level ids, times, coins, positions and a
// few children with attempts.
PersistentDataPtr Store200() {
  auto store = std::make_shared<PersistentData>();
  for (int i = 0; i < 200; ++i) {
    std::string key = "var_" + std::to_string(i);
    switch (i % 8) {
      case 0:
        store->Set(key, i % 3 == 0);
        break;
      case 1:
        store->Set(key, i * 7);
        break;
      case 2:
        store->Set(key, "level_" + std::to_string(i));
        break;
      case 3:
        store->Set(key, int64_t{638000000000000000} + i);
        break;
      case 4:
        store->Set(key, Quillmoor::DataType::ShortDouble(1.5e6 * i));
        break;
      case 5:
        store->Set(key, Engine::Vector3(i, -i, 0.5f));
        break;
      case 6:
        store->Set(key, 0.25f * i);
        break;
      default: {
        auto child = std::make_shared<PersistentData>();
        child->Set("attempt_" + std::to_string(i), i);
        child->Set("LEVEL_ID", "level_" + std::to_string(i));
        store->Set(key, child);
      }
    }
  }
  return store;
}

// The engine's files without any flush to disk.
class UnflushedFiles : public EngineStorageFiles {
 public:
  bool WriteAndSync(const std::string& p, std::string_view data, std::string*) override {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
    if (fd >= 0) ::close(fd);
    return ok;
  }
  bool SyncDirectory(const std::string&, std::string*) override { return true; }
};

void BM_StoreEncode(benchmark::State& state) {
  auto store = Store200();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string out = BinaryFormat::Serialize(*store);
    bytes = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StoreEncode);

void BM_StoreDecode(benchmark::State& state) {
  const std::string bytes = BinaryFormat::Serialize(*Store200());
  for (auto _ : state)
    benchmark::DoNotOptimize(BinaryFormat::Deserialize(bytes));
}
BENCHMARK(BM_StoreDecode);

void BM_StoreSaveWithoutFlush(benchmark::State& state) {
  BenchDir();
  DataStorage storage("unflushed.dat", std::make_shared<UnflushedFiles>());
  storage.data = Store200();
  for (auto _ : state)
    if (!storage.Save()) state.SkipWithError("save failed");
}
BENCHMARK(BM_StoreSaveWithoutFlush);

void BM_StoreSaveWithFlush(benchmark::State& state) {
  BenchDir();
  DataStorage storage("data.dat");
  storage.data = Store200();
  for (auto _ : state)
    if (!storage.Save()) state.SkipWithError("save failed");
}
BENCHMARK(BM_StoreSaveWithFlush)->UseRealTime();

// The bytes written over a file and flushed, and the directory flushed after.
bool RawWrite(const std::string& path, const std::string& bytes) {
  return Engine::Files::WriteAndSync(path, bytes) &&
         Engine::Files::SyncDirectory(Engine::Files::DirectoryOf(path));
}

void BM_StoreRawWriteWithFlush(benchmark::State& state) {
  const std::string path = Engine::Files::Join(BenchDir(), "raw.dat");
  const std::string bytes = BinaryFormat::Serialize(*Store200());
  for (auto _ : state)
    if (!RawWrite(path, bytes)) state.SkipWithError("write failed");
}
BENCHMARK(BM_StoreRawWriteWithFlush)->UseRealTime();

// Both writes taken in turn, so that load from other processes falls on both alike.
void BM_StoreSaveOverRawWrite(benchmark::State& state) {
  BenchDir();
  DataStorage storage("ratio.dat");
  storage.data = Store200();
  const std::string raw = Engine::Files::Join(BenchDir(), "ratio-raw.dat");
  const std::string bytes = BinaryFormat::Serialize(*storage.data);
  using Clock = std::chrono::steady_clock;
  Clock::duration saving{}, writing{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (!storage.Save()) state.SkipWithError("save failed");
    auto t1 = Clock::now();
    if (!RawWrite(raw, bytes)) state.SkipWithError("write failed");
    auto t2 = Clock::now();
    saving += t1 - t0;
    writing += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["save_us"] = std::chrono::duration<double, std::micro>(saving).count() / n;
  state.counters["raw_us"] = std::chrono::duration<double, std::micro>(writing).count() / n;
  state.counters["ratio"] =
      static_cast<double>(saving.count()) / static_cast<double>(writing.count());
}
BENCHMARK(BM_StoreSaveOverRawWrite)->UseRealTime();

void BM_StoreLoad(benchmark::State& state) {
  BenchDir();
  {
    DataStorage storage("load.dat");
    storage.data = Store200();
    storage.Save();
  }
  for (auto _ : state) {
    DataStorage storage("load.dat");
    benchmark::DoNotOptimize(storage.data);
  }
}
BENCHMARK(BM_StoreLoad);

}  // namespace
