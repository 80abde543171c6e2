// Feeds a screen's corner coin counter from the save record: it slides the counter in when the
// screen shows, and when the balance grows it sends a burst of coins from the middle of the
// screen into the counter once no popup covers the screen, the shared coin variable taking the
// new balance as they land. Drop one beside any CoinCorner (home, workshop, shop).
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "framework/events/events.hpp"
#include "framework/ui/coin_corner.hpp"
#include "framework/variables/variables.hpp"
#include "game/dispatcher/event_dispatcher.hpp"

class CoinCornerFeed : public Engine::Behaviour {
 public:
  Engine::Ref<Quillmoor::UI::CoinCorner> corner;
  // The balance the counter's variable listener shows.
  Engine::Ref<Quillmoor::Variables::ShortDoubleVariable> coins;
  Engine::Ref<Quillmoor::Events::FlyCoinEvent> flyCoinEvent;
  // Coins wait while a popup is open under this layer (one covering the screen).
  Engine::Ref<Engine::Transform> popupLayer;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

  // A gain is waiting for its coins to fly.
  bool Pending() const { return pending_; }

 private:
  bool PopupOpen() const;
  void Fly();
  void ShowBalance();

  EventCallback onChangeCoin_;
  float shown_ = 0.0f;  // The balance the counter was last given.
  bool pending_ = false;
};
