// The level result, second-chance, new-hand and bonus-coin popups.
#include "game/screens/result_popups.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/level/game_manager.hpp"
#include "game/level/hold_human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/screen_common.hpp"

using Engine::Ref;

using Screens::ControllerAbove;
using Screens::NewSlot;
using Screens::OwnsHand;
using Screens::SetActive;
using Screens::SetText;
using Screens::SlotsOfHand;

// ---------------------------------------------------------------------------------------------
// PopUpReward

float PopUpReward::GetXCoin(float value) {
  // The bar has five equal bands, mirrored around the middle. A boundary belongs to the band above
  // it: 0.2 gives 5, 0.4 gives 10, 0.6 gives 5 and 0.8 gives 3.
  if (value < 0.2f) return 3;
  if (value < 0.4f) return 5;
  if (value < 0.6f) return 10;
  if (value < 0.8f) return 5;
  return 3;
}

// Maps count from 0, so with maxMap 10, map 8 leads to 9 and map 9 to 3. A maxMap of 0, passed
// when there is no game manager, also gives 3.
int32_t PopUpReward::NextMap(int32_t map, int32_t maxMap) {
  // After the last map, play goes on from map 3.
  return map + 1 < maxMap ? map + 1 : 3;
}

Velora::UIManager* PopUpReward::Controller() const {
  return ControllerAbove(this);
}

// An unset variable counts as level 0.
int32_t PopUpReward::LevelUnlockFirstHand() const {
  return m_LevelUnlockFirstHand ? static_cast<int32_t>(m_LevelUnlockFirstHand->Value().LongValue)
                                : 0;
}

// The order matters: the hand progress and the first balance use the level and coins from before
// this result, and only then is the save record advanced. Calling it twice would pay and advance
// twice.
void PopUpReward::Initialized(bool isWin, int32_t humanCage) {
  DataLocal::GameDataLocal& d = Screens::Save();
  Velora::GameManager* gm = Velora::GameManager::instance.Get();
  // A copy is sorted, so the shared configuration keeps its order; hands with equal unlock levels
  // stay in configuration order.
  std::vector<DataHandConfig> hands;
  if (gm != nullptr && gm->ConfigHands() != nullptr) hands = gm->ConfigHands()->handConfigs;
  std::stable_sort(hands.begin(), hands.end(),
                   [](const DataHandConfig& a, const DataHandConfig& b) {
                     return a.LevelUnlock < b.LevelUnlock;
                   });

  SetActive(m_Win, isWin);
  SetActive(m_Lose, !isWin);
  if (isWin) {
    needle_ = StartRoutine(Needle());
    // Picks the nearest hand still ahead. With unlock levels 5 and 10, level 4 finds the first and
    // level 5 already finds the second.
    auto next = std::find_if(hands.begin(), hands.end(), [&d](const DataHandConfig& h) {
      return h.LevelUnlock > d.CurrentLevel;
    });
    if (next != hands.end()) {
      if (img_Mask) img_Mask->SetSprite(next->Avatar);
      if (img_NewSkin) img_NewSkin->SetSprite(next->Avatar);
      m_Routine = StartRoutine(HandProgress(d.CurrentLevel, *next));
    } else if (img_NewSkin) {
      // No hand is left to unlock, so there is no progress to show.
      img_NewSkin->GetGameObject()->SetActive(false);
    }
  } else {
    Screens::Post(EventID::EffectCoin);
  }
  SetText(txt_Coin, Screens::CoinText(d.Coin));

  // Three caged humans are worth 60 coins after a win and 30 after a loss.
  m_CoinReward = static_cast<float>((isWin ? 20 : 10) * humanCage);
  SetText(txt_CoinRewardWin, Screens::CoinText(m_CoinReward));
  SetText(txt_CoinRewardLose, Screens::CoinText(m_CoinReward));

  d.IsFinishTutorial = true;
  // The plain reward is paid here for both outcomes, so the video button later adds just the
  // difference.
  d.Coin += m_CoinReward;
  // A loss pays at once (its coins are already flying): the counter shows the new total. A win
  // shows it once the player has chosen the multiplier.
  if (!isWin) SetText(txt_Coin, Screens::CoinText(d.Coin));
  // The level number rises after a loss too, but the map advances only after a win, so a retry
  // loads the same map.
  d.CurrentLevel += 1;
  if (isWin) {
    d.CurrentLevelMap = NextMap(d.CurrentLevelMap, gm != nullptr ? gm->MaxMap() : 0);
  }
  const int32_t firstHand = LevelUnlockFirstHand();
  // The level has already been raised: with a first-hand level of 3, this holds once level 3 is
  // finished. The ownership test prevents a second gift.
  if (!OwnsHand(d, 1) && d.CurrentLevel == firstHand + 1) {
    d.OwnHands.push_back(DataLocal::DataHand{1, false, true});
    d.SlotHands.push_back(NewSlot(1, 0));
  }
}

// `hand` is taken by value because the routine runs on after Initialized and its sorted list are
// gone. `level` is the level just played, before the increase.
Engine::Routine PopUpReward::HandProgress(int32_t level, DataHandConfig hand) {
  const double unlock = hand.LevelUnlock;
  // The progress as whole levels over the unlock level, so both ends come out exact.
  auto progress = [&](double c) { return (level + c) / unlock; };
  // The mask covers what is still missing. For level 3 of 5 it starts at 0.4 and shrinks to 0.2
  // while the text climbs from 60% to 80%.
  if (img_Mask) img_Mask->SetFillAmount(static_cast<float>(1.0 - progress(0)));
  double t = 0.0;
  while (t < 1.0) {
    // Counting at double speed makes the animation last half a second; the clamp makes the last
    // step end exactly at 1.
    t += 2.0 * Engine::Time::DeltaTime();
    const double c = std::clamp(t, 0.0, 1.0);
    SetText(
        txt_Process,
        "Loading " + std::to_string(static_cast<int64_t>(std::trunc(100.0 * progress(c)))) + "%");
    if (img_Mask) img_Mask->SetFillAmount(static_cast<float>(1.0 - progress(c)));
    co_await Engine::NextFrame();
  }
  // A popup follows only when this win reaches the unlock level: level 4 with unlock level 5 does,
  // level 3 does not.
  if (level + 1 != hand.LevelUnlock) co_return;
  Velora::UIManager* ui = Controller();
  if (ui == nullptr) co_return;
  if (level == LevelUnlockFirstHand())
    ui->OpenNewHandFreeUI();
  else
    ui->OpenNewHandUI(hand);
}

// Swings the slider from end to end, one second each way, and keeps the offered amount in step
// with it. `left` means the value is rising. The loop has no end of its own.
Engine::Routine PopUpReward::Needle() {
  bool left = false;
  float t = 0.0f;
  while (true) {
    if (ratioCoin) {
      // At either end the timer restarts and the direction flips. Clamping below lets the value
      // land exactly on 0 or 1, where these tests catch it.
      if (ratioCoin->GetValue() <= 0.0f) {
        t = 0.0f;
        left = true;
      }
      if (ratioCoin->GetValue() >= 1.0f) {
        t = 0.0f;
        left = false;
      }
      t += Engine::Time::DeltaTime();
      const float c = std::clamp(t, 0.0f, 1.0f);
      ratioCoin->SetValue(left ? c : 1.0f - c);
      // With a reward of 60, the middle band shows 600 and the outer ones 180.
      SetText(m_txtCoinAds, Screens::CoinText(GetXCoin(ratioCoin->GetValue()) * m_CoinReward));
    }
    co_await Engine::NextFrame();
  }
}

void PopUpReward::PostEvents() {
  Screens::PostClickSound();
  Screens::Post(EventID::OnChangeCoin);
}

// Ends the choice of multiplier. Any extra coins must be in the save record before this call,
// because the counter is set from it here.
void PopUpReward::Settle() {
  settled_ = true;
  SetActive(m_NoThanks, true);
  SetActive(m_PlusCoin, false);
  // After the level that gives the first hand, m_NoThank1 takes the place of m_NoThanks.
  if (Screens::Save().CurrentLevel == LevelUnlockFirstHand() + 1) {
    SetActive(m_NoThank1, true);
    SetActive(m_NoThanks, false);
  }
  Screens::Post(EventID::EffectCoin);
  SetText(txt_Coin, Screens::CoinText(Screens::Save().Coin));
}

void PopUpReward::OnClickBtnAdsXCoin() {
  PostEvents();
  // Stopping the progress also keeps it from opening a new-hand popup when it would have finished.
  if (m_Routine.IsRunning()) StopRoutine(m_Routine);
  // Initialized has already raised the level, so 1 is taken off to log the one just played.
  Screens::LogAnalytics(m_AnalyticsLogEvent,
                        "PUZZLE_CLAIM_BONUS_" + std::to_string(Screens::Save().CurrentLevel - 1));
  Ref<PopUpReward> self = this;
  Screens::RequestRewarded(m_AdsShowRewardedEvent, [self] {
    // The multiplied part is paid once; a late video after the offer closed pays nothing.
    if (!self || self->settled_) return;
    const float m = GetXCoin(self->ratioCoin ? self->ratioCoin->GetValue() : 0.0f);
    // The plain reward is in the balance already. For 60 coins at a multiplier of 5, this adds 300
    // - 60 = 240, for 300 in all.
    Screens::Save().Coin += self->m_CoinReward * m - self->m_CoinReward;
    self->Settle();
    SetText(self->txt_CoinRewardWin, Screens::CoinText(self->m_CoinReward * m));
  });
}

// The coins were paid in Initialized, so declining just reveals them. Once settled, a click has no
// effect beyond the two events.
void PopUpReward::OnClickBtnNoThanks() {
  PostEvents();
  if (settled_) return;
  Settle();
}

// The save record already names the following map, since a win advanced it in Initialized.
void PopUpReward::OnClickBtnNextMap() {
  PostEvents();
  Velora::UIManager* ui = Controller();
  if (ui != nullptr) {
    ui->ActiveEvent(false);
    ui->LoadingScene("Level " + std::to_string(Screens::Save().CurrentLevelMap));
  }
  Engine::Object::Destroy(GetGameObject());
}

// After a loss CurrentLevelMap is unchanged, so this loads the map just played.
void PopUpReward::OnClickBtnRetry() {
  Screens::LogAnalytics(m_AnalyticsLogEvent, "PUZZLE_PLAY_AGAIN");
  PostEvents();
  Velora::UIManager* ui = Controller();
  if (ui != nullptr) {
    ui->ActiveEvent(false);
    ui->LoadingScene("Level " + std::to_string(Screens::Save().CurrentLevelMap));
  }
  if (m_AdsShowInterstitial) m_AdsShowInterstitial->Raise();
  Engine::Object::Destroy(GetGameObject());
}

void PopUpReward::OnClickBtnBackToHome() {
  PostEvents();
  Velora::UIManager* ui = Controller();
  if (ui != nullptr) {
    ui->ActiveEvent(false);
    ui->LoadingScene("Home Scene");
    ui->ResetUIHumanAndBullet();
    const DataLocal::GameDataLocal& d = Screens::Save();
    // Home normally opens the daily reward. The tutorial comes instead when its flag is still
    // unset and the first-hand level was the one just finished.
    if (d.IsTutorialInGame || d.CurrentLevel != LevelUnlockFirstHand() + 1)
      ui->OpenPopUpDailyReward();
    else
      ui->SetTutorialInGame();
  }
  Engine::Object::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// MoreChanceUI

void MoreChanceUI::Initialized(int32_t cage) {
  humanCage = cage;
}

// Nothing changes until the video's callback runs: it grants three more chances and closes the
// popup.
void MoreChanceUI::OnClickBtnRevive() {
  Ref<MoreChanceUI> self = this;
  Screens::RequestRewarded(m_AdsShowRewardedEvent, [self] {
    if (!self) return;
    Screens::LogAnalytics(self->m_AnalyticsLogEvent, "PUZZLE_BONUS_HAND");
    Velora::GameManager* gm = Velora::GameManager::instance.Get();
    HoldHuman* device = gm != nullptr ? gm->Device() : nullptr;
    if (device != nullptr)
      device->MoreChance(3);
    else
      Engine::Log::Error("More chance: there is no hand device under the game manager");
    Engine::Object::Destroy(self->GetGameObject());
  });
}

// Declining turns the level into a loss, and the caged humans counted so far set its reward: two
// give 20 coins.
void MoreChanceUI::OnClickBtnNoThanks() {
  Engine::Object::Destroy(GetGameObject());
  if (Velora::UIManager* ui = ControllerAbove(this)) ui->OpenPopUpReward(false, humanCage);
}

// ---------------------------------------------------------------------------------------------
// NewHandUI

void NewHandUI::Initialized(const DataHandConfig& dataHand) {
  Id = dataHand.Id;
  if (img_AvatarHand) img_AvatarHand->SetSprite(dataHand.Avatar);
  SetActive(m_NewHand, true);
  SetActive(m_NewHanFree, false);
}

void NewHandUI::Initialized() {
  SetActive(m_NewHand, false);
  SetActive(m_NewHanFree, true);
}

void NewHandUI::OnClickBtnRevive() {
  Screens::PostClickSound();
  // Claimed and closing: another video now would give the hand twice.
  if (claimed_) return;
  Ref<NewHandUI> self = this;
  Screens::RequestRewarded(m_AdsShowRewardedEvent, [self] {
    // Checked again here because two videos can be requested before the first one completes.
    if (!self || self->claimed_) return;
    self->claimed_ = true;
    DataLocal::GameDataLocal& d = Screens::Save();
    const int id = self->Id;
    // A hand already owned gains another slot; a new one is also added to the owned hands, and
    // only that case is logged.
    if (OwnsHand(d, id)) {
      d.SlotHands.push_back(NewSlot(id, SlotsOfHand(d, id)));
    } else {
      d.OwnHands.push_back(DataLocal::DataHand{id, false, true});
      d.SlotHands.push_back(NewSlot(id, 0));
      Screens::LogAnalytics(self->m_AnalyticsLogEvent, "PUZZLE_CLAIM_GIFT_" + std::to_string(id));
    }
    // The popup stays for one more second, during which claimed_ blocks further claims.
    Engine::Object::Destroy(self->GetGameObject(), 1.0f);
  });
}

void NewHandUI::OnClickBtnNoThanks() {
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}

// ---------------------------------------------------------------------------------------------
// BonusCoinUI

void BonusCoinUI::Initialized(float coin, std::function<void()> callBack) {
  SetText(txt_Content, "Watch a video to earn " + Screens::CoinText(coin) + " free");
  SetText(txt_CoinBonus, Screens::CoinText(coin));
  if (!btn_Ads) return;
  Ref<BonusCoinUI> self = this;
  btn_Ads->onClick.AddListener(this, [self, callBack = std::move(callBack)] {
    if (!self) return;
    Screens::PostClickSound();
    // The request gets its own copy of the callback, so it doesn't depend on the button's listener
    // still existing when the video ends.
    Screens::RequestRewarded(self->m_AdsShowRewardedEvent, [self, callBack] {
      // Paid once: a second video asked for before the popup went pays nothing more.
      if (!self || self->paid_) return;
      self->paid_ = true;
      if (callBack) callBack();
      Engine::Object::Destroy(self->GetGameObject());
    });
  });
}

// Leaves without running the callback, so the purchase that led here does not happen.
void BonusCoinUI::OnClickBtnNoThanks() {
  Screens::PostClickSound();
  Engine::Object::Destroy(GetGameObject());
}
