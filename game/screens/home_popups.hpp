// The small popups of the home and level screens: the seven-day daily reward, the rating request
// (its own popup and a second dialog on the popup stack) and the settings with their three
// switches. Each is created from a template by its opener and destroys its own object when done.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/routine.hpp"
#include "engine/services/in_app_review.hpp"
#include "engine/ui/ui.hpp"
#include "framework/events/events.hpp"
#include "framework/ui/popups.hpp"
#include "framework/variables/variables.hpp"
#include "game/save/game_data_local.hpp"

// One day of the calendar.
class RewardDay : public Engine::Behaviour {
 public:
  int coinReward = 0;
  // -1 for none.
  int indexSticker = -1;
  int indexHand = -1;
  // The claimed-day overlay.
  Engine::Ref<Engine::GameObject> finishReward;
  Engine::Ref<Engine::Text> txt_Coin;

  void Start() override;
  // Pays the day into the save record: `factor` times the coins, the sticker and the hand once.
  void Claim(int factor);
  // What the day's label reads.
  std::string Label() const;
};

class DailyRewardUI : public Engine::Behaviour {
 public:
  // Day 1 first.
  std::vector<Engine::Ref<RewardDay>> rewardDays;
  Engine::Ref<Engine::Text> txt_Coin;
  Engine::Ref<Quillmoor::Events::AdsShowRewardedEvent> m_AdsShowRewardedEvent;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;

  void Initialized();
  void OnClickBtnClaim();
  void OnClickBtnX2Claim();
  void OnClickBtnBack();

  // A claim was made in this popup (it is closing).
  bool HasClaimed() const { return claimed_; }

 private:
  void ClaimToday(int factor);
  bool claimed_ = false;
};

class RatingUI : public Engine::Behaviour {
 public:
  // Each star's first child is its filled image.
  std::vector<Engine::Ref<Engine::GameObject>> m_StarList;
  Engine::Ref<Quillmoor::Events::StringEvent> m_AnalyticsLogEvent;
  Engine::Ref<Quillmoor::Variables::BooleanVariable> isRateApp;
  // Runs once when the popup closes.
  std::function<void()> callback;
  std::shared_ptr<Engine::Services::IInAppReview> _reviewManager;
  std::shared_ptr<Engine::Services::ReviewInfo> _playReviewInfo;

  void Initialized(std::function<void()> callback);
  // `k` from 1 to the number of stars.
  void OnClickBtnStar(int k);
  void OnClickBtnBack();
  // Runs the callback and destroys the popup; only the first call counts.
  void Close();

  bool IsReviewing() const { return review_.IsRunning(); }

 private:
  Engine::Routine RequestReview();
  Engine::RoutineHandle review_;
  bool closed_ = false;
};

namespace Dev::Scripts::UI {

// The rating question as a popup of the popup stack.
class RatingPopup : public Quillmoor::UI::Popups::BasePopup {
 public:
  Engine::Ref<Quillmoor::Variables::BooleanVariable> isRateApp;
  Engine::Ref<Quillmoor::Events::StringEvent> logEvent;
  std::shared_ptr<Engine::Services::IInAppReview> _reviewManager;
  std::shared_ptr<Engine::Services::ReviewInfo> _playReviewInfo;

  void OnClickBtnYes();
  void OnClickBtnNo();
  void OnClickBtnClose();

 private:
  Engine::RoutineHandle review_;
};

}  // namespace Dev::Scripts::UI

class SettingUI : public Engine::Behaviour {
 public:
  // The first child of each toggle is its off overlay.
  Engine::Ref<Engine::Toggle> tg_Sound;
  Engine::Ref<Engine::Toggle> tg_Music;
  Engine::Ref<Engine::Toggle> tg_Vibration;

  void Initialized();
  void OnChangeSound(bool isOn);
  void OnChangeMusic(bool isOn);
  void OnChangeVibration(bool isOn);
  void OnClickBtnBack();
  // Asks for a rating through the popup stack's rating question.
  void OnClickBtnRate();
};
