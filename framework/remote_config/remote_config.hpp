// Remote configuration: one entry asset per tuning value with a key and a default text, typed
// readings of the value, and the behaviour that registers the defaults with the service, fetches,
// reads every entry and raises a channel. Main thread only; the service's completions are
// continued on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/base_mono.hpp"
#include "framework/core/base_so.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::RemoteConfig {

// The readings of one entry's text.
class ConfigValue {
 public:
  std::string DefaultValue;
  double DoubleValue = 0.0;
  int64_t LongValue = 0;
  std::string StringValue;
  bool BooleanValue = false;

  ConfigValue() = default;
  // A number with "." as the point (0 when it is none), a whole number (0 when it is none, so
  // "1.5" reads 0), the text, and true exactly for "true".
  explicit ConfigValue(std::string defaultValue);
  void ResetDouble();
  void ResetLong();
  void ResetString();
  void ResetBoolean();
};

class Config : public Core::BaseSO {
 public:
  static constexpr const char* kCreateAssetMenu = "RemoteConfig/Config";

  std::string key;
  std::string defaultValue;
  // The service's text, or the default when it could not be read.
  std::string remoteValue;
  // Absent until the first fetch cycle starts.
  std::shared_ptr<ConfigValue> value;

  const std::string& Key() const { return key; }
  const std::string& DefaultValue() const { return defaultValue; }
  const std::string& RemoteValue() const { return remoteValue; }
  // The readings; before the first fetch cycle those of the default text.
  const ConfigValue& Value();

  void LoadDefaultValue();
  // Reads the service's value for `key`; each reading falls back on the default by itself.
  void FetchValue();
};

class RemoteConfig : public Core::BaseMono {
 public:
  Engine::Ref<Events::Event> remoteConfigFetchedEvent;
  std::vector<Engine::Ref<Config>> configs;  // Keys must be unique.

  // The whole cycle: defaults, fetch, activation on success, every entry read, the channel
  // raised (also when the fetch failed). Start it only once the analytics SDK is ready.
  void Fetch();

 private:
  void OnFetched();
};

// Makes one entry asset per item of a JSON object {"entries": [{"key": ..., "default": ...}]},
// each named after its key. Malformed items and repeated keys are logged and skipped.
std::vector<Config*> LoadConfigs(std::string_view json);

}  // namespace Quillmoor::RemoteConfig
