// Feeds arbitrary text as the remote configuration's server file: it may be refused, never crash;
// every entry it keeps has a key and a value within the limit, and each value's readings (number,
// whole number, flag, text) are read without a crash.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/services/remote_config_service.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace Engine::Services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  std::map<std::string, std::string> values;
  std::string error;
  if (!RemoteConfigFiles::ParseServer(std::string_view(reinterpret_cast<const char*>(data), size),
                                      "fuzz", values, error)) {
    FuzzSupport::Check(!error.empty(), "a refusal says why");
    return 0;
  }
  for (const auto& [key, text] : values) {
    FuzzSupport::Check(!key.empty() && text.size() <= LocalRemoteConfigService::kMaxValueBytes,
                       "kept entries have a key and a value within the limit");
    RemoteConfigValue v(text, ValueSource::RemoteValue);
    (void)v.DoubleValue();
    (void)v.LongValue();
    (void)v.BooleanValue();
    (void)v.StringValue();
  }
  return 0;
}
