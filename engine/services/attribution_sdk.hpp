// The attribution SDK the attribution provider talks to: start with a configuration, track
// events by token and ad revenue; and a local implementation journalling them as JSON lines.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/behaviour.hpp"
#include "engine/services/journal.hpp"

namespace Engine::Services {

enum class AttributionEnvironment { Sandbox, Production };
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

struct AttributionConfig {
  std::string appToken;
  AttributionEnvironment environment = AttributionEnvironment::Production;
  AttributionLogLevel logLevel = AttributionLogLevel::Info;
  bool sendInBackground = false;
};

struct AdRevenue {
  std::string source;
  double revenue = 0.0;
  std::string currency;
  std::string network;
  std::string placement;
  std::string adUnit;
};

class IAttributionSdk {
 public:
  virtual ~IAttributionSdk() = default;
  virtual void Start(const AttributionConfig& config) = 0;
  virtual void TrackEvent(std::string_view eventToken) = 0;
  virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
  // Sessions, reported by the SDK's host component on its scene object.
  virtual void OnPause() = 0;
  virtual void OnResume() = 0;
};

// The SDK's component: put on a scene object kept across loads; it reports the application's
// pauses and resumptions as session changes.
class AttributionSdkHost : public Behaviour {
 public:
  void OnApplicationPause(bool paused) override;
};

class LocalAttributionSdk : public IAttributionSdk {
 public:
  // `journalPath`: analytics/attribution.jsonl in the data directory when empty.
  explicit LocalAttributionSdk(std::string journalPath = "");

  // An app token is 12 lowercase letters or digits; with another one nothing is tracked.
  void Start(const AttributionConfig& config) override;
  void TrackEvent(std::string_view eventToken) override;
  void TrackAdRevenue(const AdRevenue& revenue) override;
  void OnPause() override;
  void OnResume() override;
  bool IsStarted() const;
  const std::string& JournalPath() const { return journal_.Path(); }

  static bool IsValidAppToken(std::string_view token);

 private:
  bool Ready(const char* what);
  Journal journal_;
  mutable std::mutex mutex_;
  bool started_ = false;
  bool notStartedLogged_ = false;
};

}  // namespace Engine::Services
