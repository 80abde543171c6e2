// The vibration service and its logging stand-in.
#include "engine/services/vibration.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"

namespace Engine::Services {

namespace {
std::shared_ptr<IVibration>& Current() {
  static std::shared_ptr<IVibration> service;
  return service;
}
}  // namespace

void LocalVibration::Vibrate(int64_t milliseconds, int amplitude) {
  std::string strength = amplitude == kDefaultAmplitude ? std::string("the default amplitude")
                                                        : "amplitude " + std::to_string(amplitude);
  Log::Info("Vibrate " + std::to_string(milliseconds) + " ms at " + strength +
            " (no vibrator on this device)");
}

std::shared_ptr<IVibration> Vibration() {
  if (!Current()) Current() = std::make_shared<LocalVibration>();
  return Current();
}

void SetVibration(std::shared_ptr<IVibration> service) {
  Current() = std::move(service);
}

}  // namespace Engine::Services
