// The level run's result popup on the popup stack: the level's number and outcome, the coins it
// paid flying into the balance chip, and the next level (after a win) or a retry (after a loss),
// or home.
#pragma once

#include <any>

#include "engine/core/game_object.hpp"
#include "engine/ui/ui.hpp"
#include "framework/common/common.hpp"
#include "framework/ui/coin_corner.hpp"
#include "framework/ui/popups.hpp"
#include "game/level/level_run.hpp"

class LevelRunResultPopup : public Quillmoor::UI::Popups::BasePopup {
 public:
  Engine::Ref<Engine::GameObject> m_Completed;  // Shown after a win (with the next level).
  Engine::Ref<Engine::GameObject> m_Failed;     // Shown after a loss (with the retry).
  Engine::Ref<Engine::Text> txt_Title;
  Engine::Ref<Engine::Text> txt_Reward;
  Engine::Ref<Engine::Text> txt_Coin;
  Engine::Ref<Quillmoor::Scripts::Common::FlyCoinTarget> m_CoinTarget;
  // "Level {0} complete!" and "Level {0} failed".
  Engine::Ref<Quillmoor::Scripts::DataType::StringFormat> m_TitleWon;
  Engine::Ref<Quillmoor::Scripts::DataType::StringFormat> m_TitleLost;

  void OnClickBtnNextLevel();
  void OnClickBtnRetry();
  void OnClickBtnHome();

  const Velora::LevelRunResult& Result() const { return result_; }

 protected:
  void BeforeShow(const std::any& data) override;
  void AfterShown() override;

 private:
  Velora::LevelRunResult result_;
  bool chosen_ = false;  // One way on per showing.
};
