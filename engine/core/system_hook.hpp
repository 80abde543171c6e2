// A module's per-frame system, added to the current world on first use so that neither the app
// nor a test can forget to install it. Each new world gets it again the first time it is needed.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/world.hpp"

namespace Engine {

class SystemHook {
 public:
  SystemHook(FramePhase phase, std::function<void()> run, int order = 0)
      : phase_(phase),
        order_(order),
        run_(std::make_shared<std::function<void()>>(std::move(run))) {}

  // Adds the system to the current world unless it is there already; needs a world.
  void Ensure() {
    if (!token_.expired()) return;
    // The token lives inside the world's system entry, so it expires with that world.
    auto token = std::make_shared<char>(0);
    token_ = token;
    World::Get().AddSystem(
        phase_, [token, run = run_] { (*run)(); }, order_);
  }
  bool IsInstalled() const { return !token_.expired(); }

 private:
  FramePhase phase_;
  int order_;
  std::shared_ptr<std::function<void()>> run_;
  std::weak_ptr<char> token_;
};

}  // namespace Engine
