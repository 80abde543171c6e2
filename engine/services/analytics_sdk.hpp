// The analytics SDK the analytics provider talks to: a dependency check, the default app, named
// events with parameters, and push messaging; and a local implementation that appends every event
// as one JSON line to a journal in the data directory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/services/journal.hpp"
#include "engine/services/service_worker.hpp"

namespace Engine::Services {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdaterequired,
  UnavailableUpdating,
  UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// One event parameter: a text, an integer or a number.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, int64_t, double> value;
};

class IAnalyticsSdk {
 public:
  virtual ~IAnalyticsSdk() = default;
  // Whether the platform wants the dependency check before the SDK is used.
  virtual bool NeedsDependencyCheck() const = 0;
  // Checks and, where it can, fixes what the SDK needs; `done` runs on the SDK's thread.
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  // Makes the SDK usable.
  virtual void GetDefaultApp() = 0;
  virtual void LogEvent(std::string_view name) = 0;
  virtual void LogEvent(std::string_view name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;
  // Push messaging; the callbacks run on the SDK's thread. The token is a credential: whoever
  // receives it must not write it anywhere.
  virtual void SubscribeTokenReceived(std::function<void(const std::string& token)> callback) = 0;
  virtual void SubscribeMessageReceived(std::function<void(const std::string& from)> callback) = 0;
};

class LocalAnalyticsSdk : public IAnalyticsSdk {
 public:
  struct Settings {
    std::string journalPath;  // analytics/events.jsonl in the data directory when empty.
    bool needsDependencyCheck = false;
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    double dependencyCheckSeconds = 0.2;
    double tokenSeconds = 0.5;  // After the default app, until the registration token arrives.
  };
  LocalAnalyticsSdk();
  explicit LocalAnalyticsSdk(Settings settings);
  ~LocalAnalyticsSdk() override;

  bool NeedsDependencyCheck() const override { return settings_.needsDependencyCheck; }
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
  void GetDefaultApp() override;
  void LogEvent(std::string_view name) override;
  void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;
  void SubscribeTokenReceived(std::function<void(const std::string& token)> callback) override;
  void SubscribeMessageReceived(std::function<void(const std::string& from)> callback) override;

  // A push message arriving from `from`, as a server would send one.
  void DeliverMessage(std::string from);
  const std::string& JournalPath() const { return journal_.Path(); }

 private:
  void MaybeSendToken();
  Settings settings_;
  Journal journal_;
  std::mutex mutex_;
  bool appReady_ = false;
  bool tokenSent_ = false;
  std::vector<std::function<void(const std::string&)>> tokenCallbacks_;
  std::vector<std::function<void(const std::string&)>> messageCallbacks_;
  ServiceWorker worker_;  // Last: stopped first, before the state it touches goes.
};

}  // namespace Engine::Services
