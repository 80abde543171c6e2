// The thread of a device-service stand-in, and the engine time it runs its timed work by.
//
// The main thread publishes the engine's real time at the start of every frame. A worker runs the
// work that has come due only at these publications, and the main thread waits (briefly) until
// that work has run, so on the simulated clock every callback of a service arrives in the same
// frame on every run, while still arriving on the service's own thread. A publication with
// nothing due for a worker leaves its thread asleep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Engine::Services {

namespace detail {
struct WorkerState;
}

class ServiceWorker {
 public:
  // Starts the thread; create workers on the main thread while a world exists.
  explicit ServiceWorker(std::string name);
  // Stops and joins the thread; work not yet run is dropped. Not from the worker's own thread.
  ~ServiceWorker();
  ServiceWorker(const ServiceWorker&) = delete;
  ServiceWorker& operator=(const ServiceWorker&) = delete;

  // Runs `work` on this worker at the first frame start at which `delaySeconds` of the engine's
  // real time have passed since the last one (never in the frame it was scheduled). Any thread.
  void Schedule(double delaySeconds, std::function<void()> work);
  // Work waiting to run.
  size_t Pending() const;
  const std::string& Name() const { return name_; }

  // The engine time last published, in seconds; it never goes back, also across worlds. Any thread.
  static double Now();
  // Makes sure the current world publishes its time (done by every worker's creation).
  static void EnsurePublishing();
  // How many times a publication has woken a worker's thread to run its work, over the process
  // (in the browser build, how many times it ran a worker's work in its place).
  static uint64_t Wakes();

 private:
  std::string name_;
  std::shared_ptr<detail::WorkerState> state_;
};

}  // namespace Engine::Services
