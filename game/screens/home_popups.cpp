// The daily reward, the rating popups and the settings.
#include "game/screens/home_popups.hpp"

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "framework/storage/data_storage.hpp"
#include "framework/utils/store_utils.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/screen_common.hpp"

using Engine::Ref;
using Engine::Services::ReviewErrorCode;

namespace {

void SetActive(const Ref<Engine::GameObject>& go, bool active) {
  if (go) go->SetActive(active);
}

// The platform's review sequence: ask for a flow, launch it, and report success to `onSuccess`.
// A failure at either step stops it (reported to `onFailure`, when given); the caller's popup
// stays open. The routine runs on, and ends with, the behaviour that owns the two handles.
Engine::Routine ReviewFlow(std::shared_ptr<Engine::Services::IInAppReview>* manager,
                           std::shared_ptr<Engine::Services::ReviewInfo>* info,
                           std::function<void()> onSuccess, std::function<void()> onFailure = {}) {
  *manager = Engine::Services::InAppReview();
  auto request = (*manager)->RequestReviewFlow();
  // The waits capture plain pointers: the locals keep the operations alive.
  co_await Engine::WaitUntil([op = request.get()] { return op->IsDone(); });
  if (request->GetError() != ReviewErrorCode::NoError) {
    Engine::Log::Warning(std::string("In-app review could not be requested: ") +
                         Engine::Services::ReviewErrorName(request->GetError()));
    if (onFailure) onFailure();
    co_return;
  }
  *info = request->GetResult();
  auto launch = (*manager)->LaunchReviewFlow(*info);
  co_await Engine::WaitUntil([op = launch.get()] { return op->IsDone(); });
  info->reset();
  if (launch->GetError() != ReviewErrorCode::NoError) {
    Engine::Log::Warning(std::string("In-app review could not be launched: ") +
                         Engine::Services::ReviewErrorName(launch->GetError()));
    if (onFailure) onFailure();
    co_return;
  }
  onSuccess();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// RewardDay

std::string RewardDay::Label() const {
  return indexSticker == -1 ? std::to_string(coinReward) + " Coins" : std::string("New Sticker");
}

void RewardDay::Start() {
  if (txt_Coin) txt_Coin->SetText(Label());
}

void RewardDay::Claim(int factor) {
  DataLocal::GameDataLocal& d = Screens::Save();
  d.Coin += static_cast<float>(factor * coinReward);
  if (indexSticker != -1) d.Sticker.push_back(indexSticker);
  if (indexHand != -1) {
    bool owned = false;
    for (const DataLocal::DataHand& h : d.OwnHands)
      owned = owned || h.Id == indexHand;
    if (!owned) {
      d.OwnHands.push_back(DataLocal::DataHand{indexHand, false, true});
      int sameType = 0;
      for (const auto& slot : d.SlotHands)
        sameType += slot && slot->Id == indexHand ? 1 : 0;
      d.SlotHands.push_back(std::make_shared<DataLocal::DataSlotHand>(
          DataLocal::DataSlotHand{indexHand, sameType, false, false, false, -1, "", true}));
    }
  }
  d.DayReward += 1;
  d.DateTimeLogin = DataLocal::DateTime::UtcNow();
  SetActive(finishReward, true);
  Screens::Post(EventID::EffectCoin);
}

// ---------------------------------------------------------------------------------------------
// DailyRewardUI

void DailyRewardUI::Initialized() {
  const DataLocal::GameDataLocal& d = Screens::Save();
  if (txt_Coin) txt_Coin->SetText(Screens::CoinText(d.Coin));
  for (size_t i = 0; i < rewardDays.size(); ++i)
    if (rewardDays[i]) SetActive(rewardDays[i]->finishReward, static_cast<int>(i) < d.DayReward);
}

void DailyRewardUI::ClaimToday(int factor) {
  DataLocal::GameDataLocal& d = Screens::Save();
  // One claim per opening: the popup closes a second later, and a second tap (or a video
  // finishing meanwhile) must not take tomorrow's reward as well.
  if (claimed_ || d.DayReward > 6) return;
  if (d.DayReward < 0 || d.DayReward >= static_cast<int>(rewardDays.size()) ||
      !rewardDays[static_cast<size_t>(d.DayReward)]) {
    Engine::Log::Error("The daily reward has no day " + std::to_string(d.DayReward + 1));
    return;
  }
  claimed_ = true;
  rewardDays[static_cast<size_t>(d.DayReward)]->Claim(factor);
  if (txt_Coin) txt_Coin->SetText(Screens::CoinText(d.Coin));
  Screens::Post(EventID::OnChangeCoin);
  Engine::Object::Destroy(GetGameObject(), 1.0f);
}

void DailyRewardUI::OnClickBtnClaim() {
  Screens::LogAnalytics(m_AnalyticsLogEvent, "DAILY_CLAIM");
  Screens::PostClickSound();
  ClaimToday(1);
}

void DailyRewardUI::OnClickBtnX2Claim() {
  Screens::PostClickSound();
  // Claimed and closing: a video now would pay nothing.
  if (claimed_) return;
  Screens::LogAnalytics(m_AnalyticsLogEvent, "DAILY_CLAIM_BONUS");
  Ref<DailyRewardUI> self = this;
  Screens::RequestRewarded(m_AdsShowRewardedEvent, [self] {
    if (self) self->ClaimToday(2);
  });
}

void DailyRewardUI::OnClickBtnBack() {
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// RatingUI

void RatingUI::Initialized(std::function<void()> onClosed) {
  for (const Ref<Engine::GameObject>& star : m_StarList)
    if (star && star->GetTransform()->ChildCount() > 0)
      star->GetTransform()->GetChild(0)->GetGameObject()->SetActive(false);
  callback = std::move(onClosed);
}

void RatingUI::OnClickBtnStar(int k) {
  for (size_t i = 0; i < m_StarList.size(); ++i) {
    const Ref<Engine::GameObject>& star = m_StarList[i];
    if (star && star->GetTransform()->ChildCount() > 0)
      star->GetTransform()->GetChild(0)->GetGameObject()->SetActive(static_cast<int>(i) < k);
  }
  if (isRateApp) isRateApp->SetValue(true);
  Screens::LogAnalytics(m_AnalyticsLogEvent, "RATING_PRESS_YES");
  Screens::Save().IsRating = true;
  // Another star while the review is under way changes the stars only: one review at a time.
  if (!review_.IsRunning()) review_ = StartRoutine(RequestReview());
}

Engine::Routine RatingUI::RequestReview() {
  Ref<RatingUI> self = this;
  co_await ReviewFlow(&_reviewManager, &_playReviewInfo, [self] {
    if (self) self->Close();
  });
}

void RatingUI::OnClickBtnBack() {
  Screens::LogAnalytics(m_AnalyticsLogEvent, "RATING_PRESS_X");
  Close();
}

void RatingUI::Close() {
  // The callback opens the level result, which pays: it must run once.
  if (closed_) return;
  closed_ = true;
  std::function<void()> onClosed = std::move(callback);
  callback = nullptr;
  if (onClosed) onClosed();
  Engine::Object::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// RatingPopup

namespace Dev::Scripts::UI {

void RatingPopup::OnClickBtnYes() {
  if (isRateApp) isRateApp->SetValue(true);
  Quillmoor::DataStorage::GameData::Save();
  Screens::LogAnalytics(logEvent, "RATING_PRESS_YES");
  if (review_.IsRunning()) return;
  Ref<RatingPopup> self = this;
  // The player asked to rate: without the in-app flow, the store page takes the rating.
  review_ = StartRoutine(ReviewFlow(
      &_reviewManager, &_playReviewInfo,
      [self] {
        if (self) self->Close();
      },
      [] { Quillmoor::Utils::StoreUtils::OpenStore(); }));
}

void RatingPopup::OnClickBtnNo() {
  Screens::LogAnalytics(logEvent, "RATING_PRESS_NO");
  Close();
}

void RatingPopup::OnClickBtnClose() {
  Screens::LogAnalytics(logEvent, "RATING_PRESS_X");
  Close();
}

}  // namespace Dev::Scripts::UI

// ---------------------------------------------------------------------------------------------
// SettingUI

namespace {
void ShowOffOverlay(const Ref<Engine::Toggle>& toggle, bool isOn) {
  if (toggle && toggle->GetTransform()->ChildCount() > 0)
    toggle->GetTransform()->GetChild(0)->GetGameObject()->SetActive(!isOn);
}
}  // namespace

void SettingUI::Initialized() {
  const DataLocal::GameDataLocal& d = Screens::Save();
  if (tg_Sound) tg_Sound->SetIsOnWithoutNotify(d.Sound);
  if (tg_Music) tg_Music->SetIsOnWithoutNotify(d.Music);
  if (tg_Vibration) tg_Vibration->SetIsOnWithoutNotify(d.Vibrate);
  OnChangeMusic(tg_Music ? tg_Music->GetIsOn() : d.Music);
  OnChangeSound(tg_Sound ? tg_Sound->GetIsOn() : d.Sound);
  OnChangeVibration(tg_Vibration ? tg_Vibration->GetIsOn() : d.Vibrate);
}

void SettingUI::OnChangeMusic(bool isOn) {
  ShowOffOverlay(tg_Music, isOn);
  Screens::Save().Music = isOn;
  Screens::Post(EventID::OnChangeMusic);
}

void SettingUI::OnChangeSound(bool isOn) {
  ShowOffOverlay(tg_Sound, isOn);
  Screens::Save().Sound = isOn;
  Screens::Post(EventID::OnChangeSound);
}

void SettingUI::OnChangeVibration(bool isOn) {
  ShowOffOverlay(tg_Vibration, isOn);
  Screens::Save().Vibrate = isOn;
}

void SettingUI::OnClickBtnBack() {
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}

void SettingUI::OnClickBtnRate() {
  Screens::PostClickSound();
  auto* ui = GetGameObject()->GetComponentInParent<Velora::UIManager>(true);
  Quillmoor::UI::Popups::BasePopupController* stack =
      ui != nullptr ? ui->m_PopupStack.Get() : nullptr;
  if (stack == nullptr) {
    Engine::Log::Error("The settings have no popup stack to ask for a rating on");
    return;
  }
  stack->Show<Dev::Scripts::UI::RatingPopup>(true);
}
