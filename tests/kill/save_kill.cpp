// Kills the game's saves with SIGKILL and checks that nothing is lost: a child process loads the
// save record, the key-value store and the preferences as the game starts, reports what it
// found, then saves all three in a loop, one level further each time; the parent kills it at
// random moments, and (with --aimed, through strace's fault injection) at each write, flush,
// rename and removal of its first save rounds in turn. After every kill the next start must find
// the last or the previous state of each file (never a fresh record, never a level back), with
// no warning, and nothing may ever be kept aside as unreadable.
//
//   save_kill --kills N [--aimed] [--seed S] [--keep DIR]
//   save_kill --child DIR     (the saving loop; prints "start P L S WARNINGS", then "saved N")
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/application.hpp"
#include "engine/core/base64.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"
#include "engine/render/texture.hpp"
#include "framework/storage/data_storage.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/save/game_data.hpp"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Store = Quillmoor::DataStorage::GameData;

constexpr const char* kStoreKey = "COMPLETED_LEVEL_COUNT";
constexpr const char* kPrefsKey = "level";
constexpr const char* kPaintKey = "Hand7_0_0";

// ---------------------------------------------------------------------------------------------
// The child: the game's start, then its saves in a loop.

void Say(const std::string& line) {
  const std::string out = line + "\n";
  if (::write(1, out.data(), out.size()) < 0) std::_Exit(1);
}

// A painted hand whose first pixel carries the level, as the workshop stores one.
std::string Paint(int level) {
  Engine::Texture2D t(16, 16, Engine::Color32(40, 90, 200, 255));
  t.SetPixel(0, 0, Engine::Color32(level & 0xff, (level >> 8) & 0xff, 0, 255));
  return Engine::Base64::Encode(t.EncodePNG());
}

int PaintLevel() {
  auto t = LoadTexture::LoadFromData(LoadTexture::LoadBytes(kPaintKey));
  if (!t) return -1;
  const Engine::Color32 c = t->GetPixel(0, 0);
  return c.r | (c.g << 8);
}

int Child(const std::string& dir) {
  Engine::Log::SetConsoleEnabled(false);
  int warnings = 0;
  Engine::Log::AddSink([&](Engine::LogLevel level, std::string_view line) {
    // Recovering the backup of an interrupted save is the store's normal work.
    if (level != Engine::LogLevel::Info && line.find("Recover ") != 0) ++warnings;
  });
  Engine::Application::SetPersistentDataPath(dir);
  DataLocal::GameData::LoadData();
  DataLocal::GameDataLocal& record = *DataLocal::GameData::Data;
  const int stored = Store::Get<int>(kStoreKey, 1);
  const int prefs = Engine::Prefs::GetInt(kPrefsKey, 1);
  const int paint = Engine::Prefs::HasKey(kPaintKey) ? PaintLevel() : 1;
  if (paint != prefs) ++warnings;  // The painted hand belongs with the level beside it.
  Say("start " + std::to_string(prefs) + " " + std::to_string(record.CurrentLevel) + " " +
      std::to_string(stored) + " " + std::to_string(warnings));
  // The order of a workshop visit and a level's end: paint, then the record, then the store.
  for (int level = record.CurrentLevel + 1;; ++level) {
    Engine::Prefs::SetString(kPaintKey, Paint(level));
    Engine::Prefs::SetInt(kPrefsKey, level);
    if (!Engine::Prefs::Save()) return 1;
    record.CurrentLevel = level;
    record.Coin += 10.0f;
    if (!DataLocal::GameData::SaveData()) return 1;
    Store::Set(kStoreKey, level);
    if (!Store::Save()) return 1;
    Say("saved " + std::to_string(level));
  }
}

// ---------------------------------------------------------------------------------------------
// The parent.

struct Run {
  pid_t pid = -1;
  int out = -1;  // The child's standard output.
  std::string pending;
};

Run Spawn(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_adddup2(&files, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Run run;
  if (posix_spawnp(&run.pid, argv[0], &files, nullptr, argv.data(), environ) != 0) run.pid = -1;
  posix_spawn_file_actions_destroy(&files);
  ::close(pipeFds[1]);
  run.out = pipeFds[0];
  return run;
}

// The next line of the child's output within `timeout`, or nothing (it ended, or took too long).
std::optional<std::string> ReadLine(Run& run, std::chrono::milliseconds timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    if (size_t nl = run.pending.find('\n'); nl != std::string::npos) {
      std::string line = run.pending.substr(0, nl);
      run.pending.erase(0, nl + 1);
      return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (left.count() < 0) return std::nullopt;
    pollfd p{run.out, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    char buf[4096];
    const ssize_t n = ::read(run.out, buf, sizeof buf);
    if (n <= 0) return std::nullopt;
    run.pending.append(buf, static_cast<size_t>(n));
  }
}

class Harness {
 public:
  Harness(std::string self, std::string dir) : self_(std::move(self)), dir_(std::move(dir)) {}

  // One start and one kill: at `delay` after the start was reported (or after the spawn, so
  // during the start, when `duringStart`); or, with an `inject` rule, where strace makes it.
  bool Kill(std::chrono::microseconds delay, bool duringStart, const std::string& inject = "") {
    std::vector<std::string> args;
    if (!inject.empty())
      args = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + inject};
    args.insert(args.end(), {self_, "--child", dir_});
    Run run = Spawn(args);
    if (run.pid < 0) return Fail("cannot start " + args[0]);
    if (!inject.empty()) {
      if (!ReadUntilEnd(run, std::chrono::seconds(20))) {
        ::kill(run.pid, SIGKILL);
        End(run);
        return Fail("strace never made the kill " + inject);
      }
    } else {
      if (!duringStart) {
        std::optional<std::string> start = ReadLine(run, std::chrono::seconds(20));
        if (!start || !CheckStart(*start)) {
          ::kill(run.pid, SIGKILL);
          End(run);
          return Fail("the child reported no start");
        }
      }
      std::this_thread::sleep_for(delay);
      ::kill(run.pid, SIGKILL);
    }
    if (!End(run)) return Fail("the child ended by itself, not by the kill");
    ++kills_;
    return failure_.empty();
  }

  // The start after the last kill, checked, and the files kept aside (there must be none).
  bool Finish() {
    Run run = Spawn({self_, "--child", dir_});
    std::optional<std::string> start = ReadLine(run, std::chrono::seconds(20));
    ::kill(run.pid, SIGKILL);
    End(run);
    if (!start || !CheckStart(*start)) return Fail("the last start reported nothing");
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_))
      if (e.path().string().find(".bad") != std::string::npos)
        return Fail("a file was kept aside as unreadable: " + e.path().string());
    return true;
  }

  int Kills() const { return kills_; }
  int Level() const { return found_[1]; }
  const std::string& Failure() const { return failure_; }

 private:
  // Keeps every line until the child's output ends; false when it does not end in time.
  bool ReadUntilEnd(Run& run, std::chrono::seconds timeout) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      pollfd p{run.out, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) {
        char buf[4096];
        const ssize_t n = ::read(run.out, buf, sizeof buf);
        if (n <= 0) return true;
        run.pending.append(buf, static_cast<size_t>(n));
      }
      if (Clock::now() > end) return false;
    }
  }
  // Reaps the child, checks a start it reported and takes its acknowledged saves; true when
  // SIGKILL ended it.
  bool End(Run& run) {
    int status = 0;
    ::waitpid(run.pid, &status, 0);
    ReadUntilEnd(run, std::chrono::seconds(1));
    ::close(run.out);
    size_t at = 0;
    for (size_t nl; (nl = run.pending.find('\n', at)) != std::string::npos; at = nl + 1) {
      const std::string line = run.pending.substr(at, nl - at);
      int level = 0;
      if (line.starts_with("start "))
        CheckStart(line);
      else if (std::sscanf(line.c_str(), "saved %d", &level) == 1)
        acked_ = std::max(acked_, level);
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // "start P L S W", the preferences', the record's and the store's levels and the warnings of a
  // start: each file holds the last or the previous level saved to it, so no level is below the
  // one found at the start before or below the last one the run before acknowledged, and none is
  // past the one that run was saving; the three are saved in that order, and nothing warned.
  bool CheckStart(const std::string& line) {
    int p = 0, l = 0, s = 0, warnings = 0;
    if (std::sscanf(line.c_str(), "start %d %d %d %d", &p, &l, &s, &warnings) != 4)
      return Fail("a start line that does not read: " + line);
    const int saving = std::max(acked_, found_[1]) + 1;
    const bool ok = warnings == 0 && p >= l && l >= s && p >= found_[0] && l >= found_[1] &&
                    s >= found_[2] && s >= acked_ && p <= saving;
    if (!ok)
      return Fail("after " + std::to_string(kills_) + " kills, with (prefs, record, store) at (" +
                  std::to_string(found_[0]) + ", " + std::to_string(found_[1]) + ", " +
                  std::to_string(found_[2]) + ") at the start before and level " +
                  std::to_string(acked_) + " saved since, the start found (prefs, record, " +
                  "store, warnings) " + line);
    found_ = {p, l, s};
    acked_ = 0;
    return true;
  }
  bool Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return false;
  }

  std::string self_, dir_;
  std::array<int, 3> found_{1, 1, 1};  // At the last start; a first start finds 1 everywhere.
  int acked_ = 0;                      // The last level saved since that start.
  int kills_ = 0;
  std::string failure_;
};

// Whether strace is there and may trace here (containers often forbid ptrace).
bool CanTrace() {
  return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--child") return Child(args[1]);
  int kills = 200;
  bool aimed = false;
  unsigned seed = std::random_device{}();
  std::string keep;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--kills" && i + 1 < args.size())
      kills = std::atoi(args[++i].c_str());
    else if (args[i] == "--aimed")
      aimed = true;
    else if (args[i] == "--seed" && i + 1 < args.size())
      seed = static_cast<unsigned>(std::strtoul(args[++i].c_str(), nullptr, 10));
    else if (args[i] == "--keep" && i + 1 < args.size())
      keep = args[++i];
    else {
      std::fprintf(stderr, "usage: save_kill --kills N [--aimed] [--seed S] [--keep DIR]\n");
      return 2;
    }
  }
  std::string dir = keep;
  if (dir.empty()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "hg-kill-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) return 1;
    dir = tmpl;
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  Harness h(self, dir);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> micros(0, 30000);
  std::map<std::string, int> aimedKills;
  const auto began = Clock::now();
  bool ok = true;

  // Aimed kills first, from a fresh start: at each of the first save rounds' writes, flushes,
  // renames and removals (the loading start's own save among them), one call further each time.
  if (aimed && !CanTrace()) {
    std::printf("save_kill: strace is missing or may not trace here; no aimed kills\n");
    aimed = false;
  }
  if (aimed)
    for (const auto& [call, count] : std::vector<std::pair<std::string, int>>{
             {"fsync", 24}, {"rename", 16}, {"unlink", 6}, {"write", 16}})
      for (int n = 1; n <= count && ok; ++n) {
        ok = h.Kill({}, false, call + ":signal=KILL:when=" + std::to_string(n));
        if (ok) ++aimedKills[call];
      }
  // Then kills at random moments: most while saving, some during the start itself.
  for (int i = 0; ok && i < kills; ++i) {
    const bool duringStart = random() % 5 == 0;
    ok = h.Kill(std::chrono::microseconds(micros(random) / (duringStart ? 3 : 1)), duringStart);
  }
  ok = ok && h.Finish();
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  std::string aimedText;
  int aimedTotal = 0;
  for (const auto& [call, n] : aimedKills) {
    aimedText += (aimedText.empty() ? "" : ", ") + std::to_string(n) + " at " + call;
    aimedTotal += n;
  }
  std::printf(
      "save_kill: %d kills in %.1f s (%d aimed: %s; %d at random moments, seed %u); "
      "level %d reached\n",
      h.Kills(), seconds, aimedTotal, aimedText.empty() ? "none" : aimedText.c_str(),
      h.Kills() - aimedTotal, seed, h.Level());
  if (keep.empty()) std::filesystem::remove_all(dir);
  if (!ok) {
    std::printf("save_kill FAILED: %s\n", h.Failure().c_str());
    return 1;
  }
  std::printf(
      "save_kill: every start found the last or the previous save; no fresh record, no "
      "level back, no warning, nothing kept aside\n");
  return 0;
}
