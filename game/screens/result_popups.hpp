// The popups that close a level or offer coins for a rewarded video: the level result with its
// multiplier needle and next-hand progress, the second chance, the new hand, and the bonus coins.
// Each is created from a template under its opener's popup layer and destroys itself when done.
#pragma once

#include <functional>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"

class BonusCoinUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Text> txt_Content;
  Engine::Ref<Engine::Text> txt_CoinBonus;
  Engine::Ref<Engine::Button> btn_Ads;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;

  // The offer of `coin` coins; `callBack` pays them when the video has been watched.
  void Initialized(int coin, std::function<void()> callBack);
  void OnClickBtnNoThanks();

 private:
  bool paid_ = false;
};
