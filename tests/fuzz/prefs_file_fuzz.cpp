// Feeds arbitrary bytes to the preference store as its file: entries that cannot be read are
// left out, never the store; what was read saves and reads back without another loss.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "engine/core/prefs.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {
int g_warnings = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  static const int sink = Engine::Log::AddSink([](Engine::LogLevel level, std::string_view) {
    if (level != Engine::LogLevel::Info) ++g_warnings;
  });
  (void)sink;
  std::ofstream(Engine::Prefs::FilePath(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  Engine::Prefs::Reload();
  Engine::Prefs::GetString("Hand7_0_0");
  Engine::Prefs::GetInt("level");
  FuzzSupport::Check(Engine::Prefs::Save(), "the store saves");
  g_warnings = 0;
  Engine::Prefs::Reload();
  Engine::Prefs::HasKey("Hand7_0_0");
  FuzzSupport::Check(g_warnings == 0, "what the store wrote reads back whole");
  return 0;
}
