// The hand shop: the popup listing every hand type of the configuration, each locked below its
// unlock level and otherwise for sale at 500 coins until owned, the selected one on a turning
// stand; one list item. Buying adds the hand type and a fresh slot for the workshop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "game/level/level_config.hpp"

class HandUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> img_Avatar;
  Engine::Ref<Engine::GameObject> m_Select;
  Engine::Ref<Engine::Button> btn_Select;
  // Over the item, inside the lock overlay: the taps of a locked item.
  Engine::Ref<Engine::Button> btn_Lock;
  Engine::Ref<Engine::GameObject> m_Lock;
  // Optional: the unlock level on the lock overlay.
  Engine::Ref<Engine::Text> txt_Lock;

  void Initialized(std::shared_ptr<Engine::Sprite> avatar, bool isLock,
                   std::function<void()> callbackSelect, std::function<void()> callbackLock);
  void SetSelect(bool isSelect);
};

class ShopUI : public Engine::Behaviour {
 public:
  static constexpr float kPrice = 500.0f;
  // The hand shown when the shop opens.
  static constexpr int32_t kFirstShown = 1;

  Engine::Ref<Engine::Text> txt_Coin;
  Engine::Ref<Engine::Text> txt_Price;
  Engine::Ref<Engine::Text> txt_Lock;  // Optional.
  Engine::Ref<Engine::GameObject> btn_Price;
  Engine::Ref<Engine::GameObject> m_LockHand;
  Engine::Ref<Engine::GameObject> m_AvatarHand;
  // Optional: says the shown hand is the player's (where the buy button would be).
  Engine::Ref<Engine::GameObject> m_Owned;
  Engine::Ref<Engine::Template> m_HandUI;
  Engine::Ref<Engine::Transform> m_Content;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  int32_t IdSelect = 0;

  void OnDestroy() override;

  void Initialized(ConfigHands* configHands);
  // Buys the shown hand for 500 coins, or for a video when coins fall short.
  void OnClickBtnBuy();
  // The first item goes to the end of the list.
  void OnClickBtnNext();
  void OnClickBtnBack();

  // The items in list order.
  std::vector<HandUI*> Items() const;

 private:
  void Show(const DataHandConfig& config, HandUI* item);
  void ShowLocked(const DataHandConfig& config);
  void Grant(int32_t id);
  void ShowCoin();
};
