// Remote configuration entries and the fetch cycle.
#include "framework/remote_config/remote_config.hpp"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/asset.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/services.hpp"
#include "framework/debug/quillog.hpp"
#include "framework/variables/savable_store.hpp"

namespace Quillmoor::RemoteConfig {

using DebugUtils::Quillog;

namespace {

double ReadDouble(const std::string& text) {
  if (text.empty()) return 0.0;
  try {
    return Variables::ConvertToDouble(Variables::StoredValue(text), "");
  } catch (const Variables::ConversionError&) {
    return 0.0;
  }
}

int64_t ReadLong(const std::string& text) {
  try {
    return Variables::ConvertToLong(Variables::StoredValue(text), "");
  } catch (const Variables::ConversionError&) {
    return 0;
  }
}

const char* SourceText(Engine::Services::ValueSource source) {
  switch (source) {
    case Engine::Services::ValueSource::RemoteValue:
      return "Remote";
    case Engine::Services::ValueSource::DefaultValue:
      return "Default";
    case Engine::Services::ValueSource::StaticValue:
      break;
  }
  return "Static";
}

}  // namespace

ConfigValue::ConfigValue(std::string defaultValue) : DefaultValue(std::move(defaultValue)) {
  ResetDouble();
  ResetLong();
  ResetString();
  ResetBoolean();
}

void ConfigValue::ResetDouble() {
  DoubleValue = ReadDouble(DefaultValue);
}
void ConfigValue::ResetLong() {
  LongValue = ReadLong(DefaultValue);
}
void ConfigValue::ResetString() {
  StringValue = DefaultValue;
}
void ConfigValue::ResetBoolean() {
  BooleanValue = DefaultValue == "true";
}

const ConfigValue& Config::Value() {
  if (!value) value = std::make_shared<ConfigValue>(defaultValue);
  return *value;
}

void Config::LoadDefaultValue() {
  value = std::make_shared<ConfigValue>(defaultValue);
}

void Config::FetchValue() {
  Engine::Services::RemoteConfigValue v = Engine::Services::RemoteConfig()->GetValue(key);
  std::optional<std::string> text = v.StringValue();
  Quillog::Log(key, "Default", defaultValue, "Remote", text.value_or(""), SourceText(v.Source()));
  remoteValue = text.value_or(defaultValue);
  if (!value) value = std::make_shared<ConfigValue>(defaultValue);
  if (auto d = v.DoubleValue())
    value->DoubleValue = *d;
  else
    value->ResetDouble();
  if (auto l = v.LongValue())
    value->LongValue = *l;
  else
    value->ResetLong();
  if (text)
    value->StringValue = *text;
  else
    value->ResetString();
  if (auto b = v.BooleanValue())
    value->BooleanValue = *b;
  else
    value->ResetBoolean();
}

void RemoteConfig::Fetch() {
  Engine::Log::Info("Reset Config Test");
  std::vector<std::pair<std::string, std::string>> defaults;
  std::set<std::string> keys;
  for (const auto& ref : configs) {
    Config* c = ref.Get();
    if (c == nullptr) continue;
    c->LoadDefaultValue();
    // A repeated key is an authoring error; the first entry's default stands.
    if (!keys.insert(c->key).second) {
      Quillog::LogError("Remote config key '" + c->key +
                        "' is listed more than once; the first default is used");
      continue;
    }
    defaults.emplace_back(c->key, c->defaultValue);
  }
  auto service = Engine::Services::RemoteConfig();
  Engine::Ref<RemoteConfig> self = this;
  service->SetDefaultsAsync(std::move(defaults), [self, service] {
    Engine::MainThreadQueue::Post([self, service] {
      if (!self) return;
      service->FetchAsync(0.0, [self] {
        Engine::MainThreadQueue::Post([self] {
          if (RemoteConfig* r = self.Get()) r->OnFetched();
        });
      });
    });
  });
}

void RemoteConfig::OnFetched() {
  auto service = Engine::Services::RemoteConfig();
  Engine::Services::RemoteConfigInfo info = service->Info();
  if (info.lastFetchStatus == Engine::Services::LastFetchStatus::Success) {
    // The cycle reads the entries without waiting for the activation.
    service->ActivateAsync([](bool) {});
  } else if (info.lastFetchStatus == Engine::Services::LastFetchStatus::Failure) {
    Quillog::LogError("Remote config fetch failed", info.failureMessage);
  }
  for (const auto& ref : configs)
    if (Config* c = ref.Get()) c->FetchValue();
  if (Events::Event* e = remoteConfigFetchedEvent.Get()) e->Raise();
}

std::vector<Config*> LoadConfigs(std::string_view text) {
  std::vector<Config*> out;
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) {
    Quillog::LogError(
        "Remote config defaults are not an object with an \"entries\" list; no entries are made");
    return out;
  }
  std::set<std::string> keys;
  for (const auto& item : j["entries"]) {
    if (!item.is_object() || !item.contains("key") || !item["key"].is_string() ||
        !item.contains("default") || !item["default"].is_string() ||
        item["key"].get<std::string>().empty()) {
      Quillog::LogError(
          "Remote config defaults: an entry without a text key and default is skipped");
      continue;
    }
    std::string key = item["key"].get<std::string>();
    if (!keys.insert(key).second) {
      Quillog::LogError("Remote config defaults: the key '" + key +
                        "' is repeated; the first entry stands");
      continue;
    }
    std::string text = item["default"].get<std::string>();
    out.push_back(Engine::Assets::CreateAuthored<Config>(key, [&](Config& c) {
      c.key = key;
      c.defaultValue = text;
    }));
  }
  return out;
}

}  // namespace Quillmoor::RemoteConfig
