// The remote-configuration service of the analytics SDK: in-app defaults, fetch with a cache
// expiration, activation, the last fetch's status and typed readings with the value's source; and
// a local implementation whose "server" is a JSON object of key to text in a file, and which
// keeps the activated values in the data directory for the next run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/services/service_worker.hpp"

namespace Engine::Services {

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { None, Invalid, Throttled, Error };
// Where a value came from: the remote server (activated), the in-app defaults, or neither.
enum class ValueSource { StaticValue, RemoteValue, DefaultValue };
const char* ValueSourceName(ValueSource source);

// One value with its readings; each reading is empty when the text cannot be read as that type.
class RemoteConfigValue {
 public:
  RemoteConfigValue() = default;
  RemoteConfigValue(std::string bytes, ValueSource source)
      : bytes_(std::move(bytes)), source_(source) {}

  // The text; empty when it is not valid UTF-8.
  std::optional<std::string> StringValue() const;
  // A decimal number with "." as the point; surrounding white space is allowed.
  std::optional<double> DoubleValue() const;
  // A whole number within 64 bits.
  std::optional<int64_t> LongValue() const;
  // "true", "1", "yes", "on" or "false", "0", "no", "off", "" in any case.
  std::optional<bool> BooleanValue() const;
  ValueSource Source() const { return source_; }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
  ValueSource source_ = ValueSource::StaticValue;
};

struct RemoteConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::None;
  std::string failureMessage;
};

class IRemoteConfigService {
 public:
  virtual ~IRemoteConfigService() = default;
  // The completions run on the service's thread.
  virtual void SetDefaultsAsync(std::vector<std::pair<std::string, std::string>> defaults,
                                std::function<void()> done) = 0;
  // Asks the server unless values fetched less than `cacheExpirationSeconds` ago are at hand.
  virtual void FetchAsync(double cacheExpirationSeconds, std::function<void()> done) = 0;
  // Makes the fetched values the ones read; `done` gets whether anything changed.
  virtual void ActivateAsync(std::function<void(bool activated)> done) = 0;
  virtual RemoteConfigInfo Info() const = 0;
  virtual RemoteConfigValue GetValue(std::string_view key) const = 0;
};

// The two files of the local service, read from their text (the readers the fuzz targets try).
namespace RemoteConfigFiles {
// The server's answer, a JSON object of key to text: entries with an empty key, a value that is
// not a text or one over kMaxValueBytes are left out (logged). False with `error` set when the
// text is no such object or is over kMaxFileBytes; `source` names it in messages.
bool ParseServer(std::string_view text, const std::string& source,
                 std::map<std::string, std::string>& out, std::string& error);
// The activated values kept for the next run; nothing when the text is not a JSON object
// (entries that are not texts are left out).
std::optional<std::map<std::string, std::string, std::less<>>> ParseActivated(
    std::string_view text);
}  // namespace RemoteConfigFiles

class LocalRemoteConfigService : public IRemoteConfigService {
 public:
  // Limits on what the "server" may send.
  static constexpr size_t kMaxFileBytes = 1 << 20;
  static constexpr size_t kMaxValueBytes = 64 << 10;

  struct Settings {
    std::string serverFile;  // Missing or unreadable: a fetch fails, as without network.
    // The server's answer given inline (a JSON object of key to text), used when no file is
    // set; both empty: a fetch fails.
    std::string serverText;
    std::string storeFile;  // remote_config/activated.json in the data directory when empty.
    double latencySeconds = 0.3;
  };
  LocalRemoteConfigService();
  explicit LocalRemoteConfigService(Settings settings);
  ~LocalRemoteConfigService() override;

  void SetDefaultsAsync(std::vector<std::pair<std::string, std::string>> defaults,
                        std::function<void()> done) override;
  void FetchAsync(double cacheExpirationSeconds, std::function<void()> done) override;
  void ActivateAsync(std::function<void(bool activated)> done) override;
  RemoteConfigInfo Info() const override;
  RemoteConfigValue GetValue(std::string_view key) const override;

  const std::string& StoreFile() const { return settings_.storeFile; }

 private:
  void LoadStore();
  // Reads the server file; false with `error` set when it cannot serve.
  bool ReadServer(std::map<std::string, std::string>& out, std::string& error) const;

  Settings settings_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> active_;
  std::optional<std::map<std::string, std::string>> fetched_;
  double fetchedAt_ = -1.0;
  RemoteConfigInfo info_;
  ServiceWorker worker_;
};

}  // namespace Engine::Services
