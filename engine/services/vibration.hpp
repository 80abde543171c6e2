// The device's vibration motor, and the local stand-in for devices without one: each request is
// written to the log instead. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace Engine::Services {

// Lets the device choose the strength.
inline constexpr int kDefaultAmplitude = -1;

class IVibration {
 public:
  virtual ~IVibration() = default;
  virtual bool HasVibrator() const = 0;
  // `amplitude` 1 to 255, or kDefaultAmplitude.
  virtual void Vibrate(int64_t milliseconds, int amplitude = kDefaultAmplitude) = 0;
};

class LocalVibration : public IVibration {
 public:
  bool HasVibrator() const override { return false; }
  // Logs "Vibrate 50 ms at the default amplitude (no vibrator on this device)".
  void Vibrate(int64_t milliseconds, int amplitude = kDefaultAmplitude) override;
};

// The vibration service in use: the local stand-in unless another was set.
std::shared_ptr<IVibration> Vibration();
// Null goes back to the local stand-in, made on the next use.
void SetVibration(std::shared_ptr<IVibration> service);

}  // namespace Engine::Services
