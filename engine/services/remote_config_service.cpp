// The local remote-configuration service.
#include "engine/services/remote_config_service.hpp"

#include <optional>

#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

namespace Engine::Services {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += n;
  }
  return true;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

const char* ValueSourceName(ValueSource source) {
  switch (source) {
    case ValueSource::RemoteValue:
      return "RemoteValue";
    case ValueSource::DefaultValue:
      return "DefaultValue";
    case ValueSource::StaticValue:
      break;
  }
  return "StaticValue";
}

std::optional<std::string> RemoteConfigValue::StringValue() const {
  if (!IsUtf8(bytes_)) return std::nullopt;
  return bytes_;
}

std::optional<double> RemoteConfigValue::DoubleValue() const {
  std::string_view s = Trim(bytes_);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return std::nullopt;
  double v = 0.0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<int64_t> RemoteConfigValue::LongValue() const {
  std::string_view s = Trim(bytes_);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<bool> RemoteConfigValue::BooleanValue() const {
  std::string s = Lower(Trim(bytes_));
  if (s == "true" || s == "1" || s == "yes" || s == "on") return true;
  if (s.empty() || s == "false" || s == "0" || s == "no" || s == "off") return false;
  return std::nullopt;
}

LocalRemoteConfigService::LocalRemoteConfigService() : LocalRemoteConfigService(Settings{}) {}

LocalRemoteConfigService::LocalRemoteConfigService(Settings settings)
    : settings_(std::move(settings)), worker_("remote-config") {
  if (settings_.storeFile.empty())
    settings_.storeFile = Files::Join(
        Files::Join(Application::PersistentDataPath(), "remote_config"), "activated.json");
  LoadStore();
}

LocalRemoteConfigService::~LocalRemoteConfigService() = default;

namespace RemoteConfigFiles {

bool ParseServer(std::string_view text, const std::string& source,
                 std::map<std::string, std::string>& out, std::string& error) {
  if (text.size() > LocalRemoteConfigService::kMaxFileBytes) {
    error = "the remote configuration '" + source + "' is larger than " +
            std::to_string(LocalRemoteConfigService::kMaxFileBytes) + " bytes";
    return false;
  }
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    error = "the remote configuration '" + source + "' is not a JSON object of keys to texts";
    return false;
  }
  for (auto& [key, value] : j.items()) {
    if (key.empty()) {
      Log::Error("Remote configuration: an entry with an empty key is ignored");
      continue;
    }
    if (!value.is_string()) {
      Log::Error("Remote configuration: the value of '" + key + "' is not a text and is ignored");
      continue;
    }
    std::string entry = value.get<std::string>();
    if (entry.size() > LocalRemoteConfigService::kMaxValueBytes) {
      Log::Error("Remote configuration: the value of '" + key + "' is larger than " +
                 std::to_string(LocalRemoteConfigService::kMaxValueBytes) +
                 " bytes and is ignored");
      continue;
    }
    out[key] = std::move(entry);
  }
  return true;
}

std::optional<std::map<std::string, std::string, std::less<>>> ParseActivated(
    std::string_view text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  std::map<std::string, std::string, std::less<>> values;
  for (auto& [key, value] : j.items())
    if (value.is_string()) values[key] = value.get<std::string>();
  return values;
}

}  // namespace RemoteConfigFiles

void LocalRemoteConfigService::LoadStore() {
  if (!Files::Exists(settings_.storeFile)) return;
  std::string error;
  // Written from at most one server answer, with indentation added.
  auto text = Files::ReadAtMost(settings_.storeFile, 2 * kMaxFileBytes, &error);
  auto values = text ? RemoteConfigFiles::ParseActivated(*text) : std::nullopt;
  if (!values) {
    Log::Error("The activated remote configuration '" + settings_.storeFile +
               "' cannot be read; the defaults are used until the next activation");
    return;
  }
  active_ = std::move(*values);
}

bool LocalRemoteConfigService::ReadServer(std::map<std::string, std::string>& out,
                                          std::string& error) const {
  std::optional<std::string> text;
  std::string source = settings_.serverFile.empty() ? std::string("inline") : settings_.serverFile;
  if (settings_.serverFile.empty()) {
    if (settings_.serverText.empty()) {
      error = "no remote configuration server is set";
      return false;
    }
    text = settings_.serverText;
  } else {
    if (!Files::Exists(settings_.serverFile)) {
      error = "the remote configuration server '" + settings_.serverFile +
              "' cannot be reached (no such file)";
      return false;
    }
    std::string readError;
    text = Files::ReadAtMost(settings_.serverFile, kMaxFileBytes, &readError);
    if (!text) {
      error = "the remote configuration server '" + settings_.serverFile +
              "' cannot be read: " + readError;
      return false;
    }
  }
  return RemoteConfigFiles::ParseServer(*text, source, out, error);
}

void LocalRemoteConfigService::SetDefaultsAsync(
    std::vector<std::pair<std::string, std::string>> defaults, std::function<void()> done) {
  worker_.Schedule(settings_.latencySeconds,
                   [this, defaults = std::move(defaults), done = std::move(done)] {
                     {
                       std::lock_guard<std::mutex> lock(mutex_);
                       defaults_.clear();
                       for (const auto& [k, v] : defaults)
                         defaults_[k] = v;
                     }
                     if (done) done();
                   });
}

void LocalRemoteConfigService::FetchAsync(double cacheExpirationSeconds,
                                          std::function<void()> done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    info_.lastFetchStatus = LastFetchStatus::Pending;
  }
  worker_.Schedule(
      settings_.latencySeconds, [this, cacheExpirationSeconds, done = std::move(done)] {
        const double now = ServiceWorker::Now();
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (fetched_ && fetchedAt_ >= 0.0 && now - fetchedAt_ < cacheExpirationSeconds) {
            info_ = RemoteConfigInfo{LastFetchStatus::Success, FetchFailureReason::None, ""};
            if (done) done();
            return;
          }
        }
        std::map<std::string, std::string> values;
        std::string error;
        bool ok = ReadServer(values, error);
        if (!ok) Log::Error("Remote configuration fetch failed: " + error);
        {
          std::lock_guard<std::mutex> lock(mutex_);
          if (ok) {
            fetched_ = std::move(values);
            fetchedAt_ = now;
            info_ = RemoteConfigInfo{LastFetchStatus::Success, FetchFailureReason::None, ""};
          } else {
            info_ = RemoteConfigInfo{LastFetchStatus::Failure, FetchFailureReason::Error, error};
          }
        }
        if (done) done();
      });
}

void LocalRemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  worker_.Schedule(settings_.latencySeconds, [this, done = std::move(done)] {
    bool changed = false;
    nlohmann::json store = nlohmann::json::object();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (fetched_) {
        std::map<std::string, std::string, std::less<>> next(fetched_->begin(), fetched_->end());
        changed = next != active_;
        active_ = std::move(next);
        fetched_.reset();
      }
      for (const auto& [k, v] : active_)
        store[k] = v;
    }
    if (changed) {
      std::string error;
      Files::CreateDirectories(Files::DirectoryOf(settings_.storeFile));
      if (!Files::WriteAtomically(
              settings_.storeFile,
              store.dump(2, ' ', false, nlohmann::json::error_handler_t::replace), &error))
        Log::Error("Cannot keep the activated remote configuration in '" + settings_.storeFile +
                   "': " + error);
    }
    if (done) done(changed);
  });
}

RemoteConfigInfo LocalRemoteConfigService::Info() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return info_;
}

RemoteConfigValue LocalRemoteConfigService::GetValue(std::string_view key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = active_.find(key); it != active_.end())
    return {it->second, ValueSource::RemoteValue};
  if (auto it = defaults_.find(key); it != defaults_.end())
    return {it->second, ValueSource::DefaultValue};
  return {"", ValueSource::StaticValue};
}

}  // namespace Engine::Services
