// Feeds arbitrary text as the activated remote configuration kept from the last run: it may be
// refused, never crash; what it reads writes out and reads back the same.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/services/remote_config_service.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using namespace Engine::Services;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  auto values = RemoteConfigFiles::ParseActivated(
      std::string_view(reinterpret_cast<const char*>(data), size));
  if (!values) return 0;
  // As the service writes it back.
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [k, v] : *values)
    store[k] = v;
  auto back = RemoteConfigFiles::ParseActivated(
      store.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
  FuzzSupport::Check(back && back->size() == values->size(), "kept values read back");
  return 0;
}
