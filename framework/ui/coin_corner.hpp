// Flying coins: a burst of coin icons from a point on the screen into a coin display, then the
// requester's completion. CoinCorner is the coin counter in a screen corner (it slides in from
// the right, shows the amount abbreviated and takes coins at the middle of its left edge);
// FlyCoinTarget is any element that takes coins at its centre, following it while they fly.
// Both answer the fly-coin channel (FlyCoinData); the amount arrives from a variable listener.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/payloads.hpp"
#include "framework/types/short_double.hpp"

namespace Quillmoor::UI {

namespace detail {
// One burst's draw: 5 to 9 coins, each thrown out by up to 200 units over 0.3 s, then after
// 0.3 to 0.7 s flown home over 0.5 to 1 s.
struct CoinFlight {
  Engine::Vector2 scatter;  // In the unit circle.
  float delay = 0;
  float duration = 0;
};
std::vector<CoinFlight> DrawBurst();
inline constexpr float kScatter = 200.0f;
inline constexpr float kScatterSeconds = 0.3f;
}  // namespace detail

class CoinCorner : public Engine::Behaviour {
 public:
  static constexpr float kHiddenX = 400.0f;
  static constexpr float kSlideSeconds = 0.3f;

  Engine::Ref<Engine::Text> text;
  Engine::Ref<Engine::RectTransform> rect;
  Engine::Ref<Engine::Template> flyCoinTemplate;

  // Hidden to the right each time it is enabled.
  void OnEnable() override;
  // The amount as "0.#" with its unit suffix; the panel resizes to the text at once.
  void OnChanged(const DataType::ShortDouble& value);
  void Show();
  void Hide();
  // A burst into the middle of the panel's left edge; bursts may overlap.
  void FlyCoin(const std::shared_ptr<Events::FlyCoinData>& data);

 private:
  void SlideTo(float x);
  Engine::Routine Burst(std::shared_ptr<Events::FlyCoinData> data);
};

}  // namespace Quillmoor::UI

namespace Quillmoor::Scripts::Common {

class FlyCoinTarget : public Core::BaseMono {
 public:
  Engine::Ref<Engine::RectTransform> rect;
  Engine::Ref<Engine::Template> flyCoinTemplate;
  std::vector<Engine::Ref<Engine::GameObject>> flyCoins;

  // Replaces a running burst (its coins fly on, its completion is dropped).
  void FlyCoin(const std::shared_ptr<Events::FlyCoinData>& data);
  // Takes every coin in flight away; the pending completion is dropped.
  void DoDisable() override;

 private:
  Engine::Routine Burst(std::shared_ptr<Events::FlyCoinData> data);
  Engine::RoutineHandle routine_;
};

}  // namespace Quillmoor::Scripts::Common
