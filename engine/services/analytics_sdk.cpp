// The local analytics SDK: events to a journal, a simulated dependency check and push token.
#include "engine/services/analytics_sdk.hpp"

#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/application.hpp"
#include "engine/core/files.hpp"

namespace Engine::Services {

namespace {

std::string DefaultJournal(const std::string& given, const char* name) {
  return given.empty()
             ? Files::Join(Files::Join(Application::PersistentDataPath(), "analytics"), name)
             : given;
}

std::string RandomToken() {
  std::random_device rd;
  const char* alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
  std::string token;
  for (int i = 0; i < 152; ++i)
    token.push_back(alphabet[rd() % 64]);
  return token;
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdaterequired:
      return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      break;
  }
  return "UnavailableOther";
}

LocalAnalyticsSdk::LocalAnalyticsSdk() : LocalAnalyticsSdk(Settings{}) {}

LocalAnalyticsSdk::LocalAnalyticsSdk(Settings settings)
    : settings_(std::move(settings)),
      journal_(DefaultJournal(settings_.journalPath, "events.jsonl")),
      worker_("analytics") {}

LocalAnalyticsSdk::~LocalAnalyticsSdk() = default;

void LocalAnalyticsSdk::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  DependencyStatus status = settings_.dependencyStatus;
  worker_.Schedule(settings_.dependencyCheckSeconds, [done = std::move(done), status] {
    if (done) done(status);
  });
}

void LocalAnalyticsSdk::GetDefaultApp() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    appReady_ = true;
  }
  MaybeSendToken();
}

void LocalAnalyticsSdk::LogEvent(std::string_view name) {
  LogEvent(name, {});
}

void LocalAnalyticsSdk::LogEvent(std::string_view name,
                                 const std::vector<AnalyticsParameter>& parameters) {
  nlohmann::ordered_json line;
  line["time"] = JournalTimestamp();
  line["event"] = std::string(name);
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParameter& p : parameters)
    std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
  line["parameters"] = std::move(params);
  // Texts that are not UTF-8 are written with replacement characters rather than failing.
  journal_.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

void LocalAnalyticsSdk::SubscribeTokenReceived(std::function<void(const std::string&)> callback) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tokenCallbacks_.push_back(std::move(callback));
  }
  MaybeSendToken();
}

void LocalAnalyticsSdk::SubscribeMessageReceived(std::function<void(const std::string&)> callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  messageCallbacks_.push_back(std::move(callback));
}

void LocalAnalyticsSdk::DeliverMessage(std::string from) {
  worker_.Schedule(0.0, [this, from = std::move(from)] {
    std::vector<std::function<void(const std::string&)>> callbacks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callbacks = messageCallbacks_;
    }
    for (auto& c : callbacks)
      c(from);
  });
}

void LocalAnalyticsSdk::MaybeSendToken() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!appReady_ || tokenSent_ || tokenCallbacks_.empty()) return;
    tokenSent_ = true;
  }
  worker_.Schedule(settings_.tokenSeconds, [this] {
    const std::string token = RandomToken();
    std::vector<std::function<void(const std::string&)>> callbacks;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      callbacks = tokenCallbacks_;
    }
    for (auto& c : callbacks)
      c(token);
  });
}

}  // namespace Engine::Services
