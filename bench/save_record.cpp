// The player save record with 100 slots: writing the text, saving with and without the flush to
// disk, loading, and writing the same bytes raw with the same flush.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"
#include "game/save/game_data.hpp"

using namespace DataLocal;

namespace {

void UseBenchDir() {
  static const bool once = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hg-bench-XXXXXX").string();
    Engine::Application::SetPersistentDataPath(::mkdtemp(tmpl.data()));
    Engine::Log::SetConsoleEnabled(false);
    std::atexit([] { std::filesystem::remove_all(Engine::Application::PersistentDataPath()); });
    return true;
  }();
  (void)once;
}

GameDataLocal Record100() {
  GameDataLocal d;
  d.CurrentLevel = 57;
  d.CurrentLevelMap = 12;
  d.Music = d.Sound = d.Vibrate = true;
  d.Coin = 12345.5f;
  d.Sticker = {1, 2, 3, 5, 8, 13, 21};
  d.DateTimeLogin = DateTime::UtcNow();
  d.DayReward = 5;
  for (int id = 0; id < 12; ++id)
    d.OwnHands.push_back({id, id % 2 == 0, true});
  for (int i = 0; i < 100; ++i)
    d.SlotHands.push_back(std::make_shared<DataSlotHand>(
        DataSlotHand{i % 12, i / 12, i == 0, true, i % 3 == 0, i % 5 - 1,
                     "Hand number " + std::to_string(i), i % 2 == 0}));
  d.IsClearData = true;
  d.FreeHint = 3;
  return d;
}

void BM_SaveRecordWriteText(benchmark::State& state) {
  const GameDataLocal record = Record100();
  size_t bytes = 0;
  for (auto _ : state) {
    std::string text = JsonCodec<GameDataLocal>::Write(record);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveRecordWriteText);

void BM_SaveRecordReadText(benchmark::State& state) {
  const std::string text = JsonCodec<GameDataLocal>::Write(Record100());
  for (auto _ : state)
    benchmark::DoNotOptimize(JsonCodec<GameDataLocal>::Read(text));
}
BENCHMARK(BM_SaveRecordReadText);

// The save's steps (text, temporary file, rename) without any flush to disk.
void BM_SaveRecordSaveWithoutFlush(benchmark::State& state) {
  UseBenchDir();
  const GameDataLocal record = Record100();
  const std::string path = GameData::FilePath();
  std::filesystem::create_directories(Engine::Files::DirectoryOf(path));
  for (auto _ : state) {
    std::string text = JsonCodec<GameDataLocal>::Write(record);
    int fd = ::open((path + ".tmp").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
      state.SkipWithError("write failed");
    ::close(fd);
    std::rename((path + ".tmp").c_str(), path.c_str());
  }
}
BENCHMARK(BM_SaveRecordSaveWithoutFlush);

void BM_SaveRecordSaveWithFlush(benchmark::State& state) {
  UseBenchDir();
  GameData::Data = std::make_unique<GameDataLocal>(Record100());
  for (auto _ : state)
    if (!GameData::SaveData()) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveRecordSaveWithFlush)->UseRealTime();

void BM_SaveRecordRawWriteWithFlush(benchmark::State& state) {
  UseBenchDir();
  const std::string path =
      Engine::Files::Join(Engine::Application::PersistentDataPath(), "raw.txt");
  const std::string text = JsonCodec<GameDataLocal>::Write(Record100());
  for (auto _ : state)
    if (!Engine::Files::WriteAndSync(path, text)) state.SkipWithError("write failed");
}
BENCHMARK(BM_SaveRecordRawWriteWithFlush)->UseRealTime();

void BM_SaveRecordLoad(benchmark::State& state) {
  UseBenchDir();
  GameData::Data = std::make_unique<GameDataLocal>(Record100());
  GameData::SaveData();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        DataLocalStore<GameDataLocal>::Load(GameData::folderName, GameData::fileName));
}
BENCHMARK(BM_SaveRecordLoad);

}  // namespace
