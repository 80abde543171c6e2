// The popups that close a level or offer coins for a rewarded video: the level result with its
// multiplier needle and next-hand progress, the second chance, the new hand, and the bonus coins.
// Each is created from a template under its opener's popup layer and destroys itself when done.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/remote_config/remote_config.hpp"
#include "game/level/level_config.hpp"

namespace Velora {
class UIManager;
}

class PopUpReward : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::GameObject> m_Win;
  Engine::Ref<Engine::GameObject> m_Lose;
  // The follow-up buttons once the coins are settled; m_NoThank1 instead of m_NoThanks at the
  // level where the first hand is given.
  Engine::Ref<Engine::GameObject> m_NoThanks;
  Engine::Ref<Engine::GameObject> m_NoThank1;
  // The video offer: needle, offered amount, watch and decline buttons.
  Engine::Ref<Engine::GameObject> m_PlusCoin;
  Engine::Ref<Engine::Text> m_txtCoinAds;
  Engine::Ref<Engine::Text> txt_Coin;
  Engine::Ref<Engine::Text> txt_CoinRewardWin;
  Engine::Ref<Engine::Text> txt_CoinRewardLose;
  Engine::Ref<Engine::Text> txt_Process;
  // The needle, 0 to 1.
  Engine::Ref<Engine::Slider> ratioCoin;
  Engine::Ref<Engine::Image> img_NewSkin;
  // Filled cover over the next hand; its fill is 1 minus the progress.
  Engine::Ref<Engine::Image> img_Mask;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::Event> m_AdsShowInterstitial;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  Engine::Ref<Quillmoor::RemoteConfig::Config> m_LevelUnlockFirstHand;
  Engine::RoutineHandle m_Routine;
  float m_CoinReward = 0.0f;

  // Pays the base reward and advances the counters at once, then animates.
  void Initialized(bool isWin, int32_t humanCage);
  void OnClickBtnAdsXCoin();
  void OnClickBtnNoThanks();
  void OnClickBtnNextMap();
  void OnClickBtnRetry();
  void OnClickBtnBackToHome();

  // The needle's multiplier: 3, 5, 10, 5, 3 over fifths of the dial.
  static float GetXCoin(float value);
  // The map after a win on `map`: the next one while it stays below `maxMap` (the base turn
  // table's length), otherwise map 3.
  static int32_t NextMap(int32_t map, int32_t maxMap);

 private:
  Engine::Routine HandProgress(int32_t level, DataHandConfig hand);
  Engine::Routine Needle();
  void PostEvents();
  // The follow-up buttons replace the offer.
  void Settle();
  int32_t LevelUnlockFirstHand() const;
  Velora::UIManager* Controller() const;

  Engine::RoutineHandle needle_;
  bool settled_ = false;
};

class MoreChanceUI : public Engine::Behaviour {
 public:
  int32_t humanCage = 0;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;

  void Initialized(int32_t humanCage);
  // Three more turns for a watched video.
  void OnClickBtnRevive();
  // Declined: the level is lost.
  void OnClickBtnNoThanks();
};

class NewHandUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Image> img_AvatarHand;
  int32_t Id = 0;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  // The video offer for an unlocked hand, and the announcement of the free first hand.
  Engine::Ref<Engine::GameObject> m_NewHand;
  Engine::Ref<Engine::GameObject> m_NewHanFree;

  void Initialized(const DataHandConfig& dataHand);
  // The free first hand, already given by the result.
  void Initialized();
  void OnClickBtnRevive();
  void OnClickBtnNoThanks();

 private:
  // The popup lingers a second after a claim; the hand is given once per opening.
  bool claimed_ = false;
};

class BonusCoinUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::Text> txt_Content;
  Engine::Ref<Engine::Text> txt_CoinBonus;
  Engine::Ref<Engine::Button> btn_Ads;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;

  // The offer of `coin` coins; `callBack` pays them when the video has been watched.
  void Initialized(float coin, std::function<void()> callBack);
  void OnClickBtnNoThanks();

 private:
  bool paid_ = false;
};
