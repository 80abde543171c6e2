// The level run's result popup.
#include "game/screens/level_run_popups.hpp"

#include <memory>
#include <string>

#include "engine/core/log.hpp"
#include "game/level/event_sound.hpp"
#include "game/level/human.hpp"
#include "game/level/ui_manager.hpp"
#include "game/screens/screen_common.hpp"

// Clearing chosen_ here lets the same popup object be shown again with working buttons. The result
// is copied, so the later steps don't depend on `data`.
void LevelRunResultPopup::BeforeShow(const std::any& data) {
  chosen_ = false;
  if (const auto* r = std::any_cast<Velora::LevelRunResult>(&data)) {
    result_ = *r;
  } else {
    Engine::Log::Error("The level run's result popup was shown without a result");
    result_ = {};
  }
  if (m_Completed) m_Completed->SetActive(result_.won);
  if (m_Failed) m_Failed->SetActive(!result_.won);
  const auto& title = result_.won ? m_TitleWon : m_TitleLost;
  if (txt_Title && title) txt_Title->SetText(title->Format(result_.level));
  if (txt_Reward) {
    // Appended rather than prefixed with a literal, which g++ 12 misreads as an overlap.
    std::string reward(1, '+');
    reward += Screens::CoinText(result_.coins);
    txt_Reward->SetText(reward);
  }
  // The balance before the reward; the coins bring it up as they land.
  if (txt_Coin) txt_Coin->SetText(Screens::CoinText(Screens::Save().Coin - result_.coins));
}

// The save record already includes the reward: with 150 coins saved and 20 of them just won,
// BeforeShow shows 130 and the completion here shows 150.
void LevelRunResultPopup::AfterShown() {
  auto data = std::make_shared<Quillmoor::Events::FlyCoinData>();
  if (txt_Reward) {
    const Engine::Vector3 at = txt_Reward->GetTransform()->GetPosition();
    data->Position = {at.x, at.y};
  }
  // The coins may land after the popup has gone, hence the check in the completion.
  Engine::Ref<LevelRunResultPopup> self = this;
  data->OnCompleted = [self] {
    if (!self) return;
    if (self->txt_Coin) self->txt_Coin->SetText(Screens::CoinText(Screens::Save().Coin));
    Velora::PostGameEvent(EventID::PlayAudio, EventSound::Coin);
  };
  // With no coins or no target to fly to, the completion is called directly, so the balance still
  // reaches its final value.
  if (result_.coins > 0.0f && m_CoinTarget)
    m_CoinTarget->FlyCoin(data);
  else
    data->OnCompleted();
}

// The three buttons share chosen_, so a quick second click on any of them cannot start another way
// out.
void LevelRunResultPopup::OnClickBtnNextLevel() {
  if (chosen_) return;
  chosen_ = true;
  Screens::PostClickSound();
  if (Velora::LevelRun* run = result_.run.Get()) run->NextLevel();
}

void LevelRunResultPopup::OnClickBtnRetry() {
  if (chosen_) return;
  chosen_ = true;
  Screens::PostClickSound();
  if (Velora::LevelRun* run = result_.run.Get()) run->Retry();
}

// If the run no longer exists, the UI controller loads the home scene instead.
void LevelRunResultPopup::OnClickBtnHome() {
  if (chosen_) return;
  chosen_ = true;
  Screens::PostClickSound();
  if (Velora::LevelRun* run = result_.run.Get())
    run->Home();
  else if (Velora::UIManager* ui = GetGameObject()->GetComponentInParent<Velora::UIManager>(true))
    ui->LoadingScene("Home Scene");
}
