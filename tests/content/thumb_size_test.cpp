// Every button and switch on the game's screens is big enough for a thumb: at least 44 points on
// a phone 360 points wide, i.e. 132 units of the 1080-wide reference layout; and every button
// of the game's own (not the advertisements' stand-ins) answers a press by squashing or dipping
// under the finger.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/game/screens/screens.hpp"
#include "content/game/ui_art.hpp"
#include "content/game/workshop/workshop.hpp"
#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "framework/debug/ads_mock_ui.hpp"
#include "framework/ui/buttons.hpp"
#include "game/dispatcher/event_dispatcher.hpp"
#include "game/level/level_run.hpp"
#include "game/level/ui_manager.hpp"
#include "game/save/game_data.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using namespace Engine;

// Every popup of a stack shown at once, without its animation, as a level run's result shows.
void ShowEveryPopup(Quillmoor::UI::Popups::BasePopupController& stack) {
  for (auto& [type, popup] : stack.popupDict)
    stack.Show(popup.Get(), false,
               Quillmoor::UI::Popups::BasePopupController::ShowAction::DoNothing,
               Velora::LevelRunResult{true, 3, 60.0f, {}});
}
namespace S = Content::Game::Screens;

constexpr float kThumb = 132.0f;

class ThumbSizeTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();  // Runs the tweens.
    DataLocal::GameData::Data =
        std::make_unique<DataLocal::GameDataLocal>(DataLocal::GameData::GetGameData());
    host_ = GameObject::Create("GameManager");
    host_->DontDestroyOnLoad();
    Ref<GameObject> host = host_;
    EventDispatcher::SetHost([host] { return host.Get(); });
    S::RegisterTemplates();
  }
  void TearDown() override {
    world_.reset();
    EventDispatcher::SetHost(nullptr);
    DataLocal::GameData::Data.reset();
    WorldTest::TearDown();
  }
  // Each selectable under `root`, shown, laid out and measured in reference units; the game's
  // own buttons answer a press.
  void ExpectThumbSized(GameObject* root, const std::string& where, bool ours = true) {
    for (Transform* t : root->GetComponentsInChildren<Transform>(true))
      t->GetGameObject()->SetActive(true);
    Seconds(1.0f);  // Past the cards' spring into place (the win's waits for its confetti).
    Canvas::ForceUpdateCanvases();
    int checked = 0;
    for (Selectable* s : root->GetComponentsInChildren<Selectable>(true)) {
      if (!s->GetInteractable() && dynamic_cast<Slider*>(s) != nullptr) continue;  // A gauge.
      auto* rt = dynamic_cast<RectTransform*>(s->GetTransform());
      ASSERT_NE(rt, nullptr);
      const Vector2 size = rt->GetSize() * s->GetTransform()->GetLossyScale().x /
                           root->GetTransform()->GetLossyScale().x;
      EXPECT_GE(size.x, kThumb - 0.5f) << where << ": " << s->GetName();
      EXPECT_GE(size.y, kThumb - 0.5f) << where << ": " << s->GetName();
      if (ours && dynamic_cast<Button*>(s) != nullptr) {
        EXPECT_TRUE(s->GetComponent<Quillmoor::UI::Buttons::ScaleButton>() != nullptr ||
                    s->GetComponent<Quillmoor::UI::Buttons::RippleButton>() != nullptr)
            << where << ": " << s->GetName() << " does not answer a press";
      }
      ++checked;
    }
    EXPECT_GT(checked, 0) << where;
  }
  GameObject* host_ = nullptr;
};

TEST_F(ThumbSizeTest, EveryPopupsButtonsAreThumbSized) {
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Canvas", 0);
  for (const char* name : {S::kSettingUI, S::kRatingUI, S::kDailyRewardUI, S::kPopUpReward,
                           S::kMoreChanceUI, S::kNewHandUI, S::kBonusCoinUI, S::kInventoryUI,
                           S::kHandInventoryUI, S::kRenameHandUI, S::kShopUI, S::kHandUI}) {
    GameObject* popup = Template::Find(name)->Instantiate(canvas->GetTransform());
    ExpectThumbSized(popup, name);
    Object::Destroy(popup);
    Frames(1);
  }
}

TEST_F(ThumbSizeTest, TheHudAndHomePanelsButtonsAreThumbSized) {
  GameObject* root = GameObject::Create("Controller");
  Velora::UIManager* ui;
  {
    BuildScope scope;
    ui = root->AddComponent<Velora::UIManager>();
    S::BuildControllerScreens(*ui, nullptr, root->GetTransform());
  }
  for (GameObject* screen : {ui->m_GameUI.Get(), ui->m_HomeUI.Get()})
    ExpectThumbSized(screen, screen->GetName());
  ui->m_PopupStack->Initialize();
  ShowEveryPopup(*ui->m_PopupStack);
  ExpectThumbSized(ui->m_PopupStack->GetGameObject(), "PopupStack");
}

TEST_F(ThumbSizeTest, TheWorkshopPanelsButtonsAreThumbSized) {
  namespace W = Content::Workshop;
  W::RegisterPanelTemplates();
  W::RegisterDecorPanelTemplates();
  GameObject* canvas = Content::Game::Ui::CanvasRoot("Canvas", 0);
  for (const char* name : {W::kClearUI, W::kConnectHandUI, W::kChooseMakerUI, W::kPaintUI,
                           W::kStickerUI, W::kStencilUI, W::kEnterNameUI}) {
    GameObject* panel = Template::Find(name)->Instantiate(canvas->GetTransform());
    ExpectThumbSized(panel, name);
    Object::Destroy(panel);
    Frames(1);
  }
}

TEST_F(ThumbSizeTest, TheAdvertisementMockUpsButtonsAreThumbSized) {
  GameObject* canvas = Content::Game::Ui::CanvasRoot("AdsMockCanvas", 1000);
  // No picture address, so nothing is fetched.
  const Quillmoor::DebugUtils::AdsMockRig rig =
      Quillmoor::DebugUtils::BuildAdsMockUps(nullptr, {}, Content::Game::Ui::RectOf(canvas), "");
  ASSERT_NE(rig.closeInterstitialButton, nullptr);
  ASSERT_NE(rig.completeButton, nullptr);
  ASSERT_NE(rig.cancelButton, nullptr);
  ExpectThumbSized(canvas, "AdsMockUps", false);
}

}  // namespace
