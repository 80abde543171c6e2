// Layout helpers: the collapsible list, the safe-area fitter and the cover-fit sizer.
#include "framework/ui/layouts.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::UI::Layouts;
using Engine::GameObject;
using Engine::RectTransform;

namespace {

class LayoutsTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ticker_ = Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker");
    ticker_->Validate();
  }
  void TearDown() override {
    Engine::Screen::SetSize(1080, 1920);
    Engine::Screen::ResetSafeArea();
    WorldTest::TearDown();
  }
  Quillmoor::Core::Ticker* ticker_ = nullptr;
};

TEST_F(LayoutsTest, HidingAnItemPullsTheLaterOnesUpOnceAndShowingPushesThemBack) {
  GameObject* list = GameObject::CreateWith<RectTransform>("List");
  list->SetActive(false);
  auto* group = list->AddComponent<VerticalLayoutGroupCustom>();
  group->spacing = 10;
  std::vector<VerticalLayoutItem*> items;
  for (int i = 0; i < 3; ++i) {
    GameObject* row = GameObject::CreateWith<RectTransform>("Row", list->GetTransform());
    auto* rt = static_cast<RectTransform*>(row->GetTransform());
    rt->SetSizeDelta({200, 100});
    rt->SetAnchoredPosition({0, -110.0f * i});
    auto* item = row->AddComponent<VerticalLayoutItem>();
    item->tweenId = std::to_string(i);
    items.push_back(item);
  }
  list->SetActive(true);
  items[0]->Hide(false, false);
  items[0]->Hide(false, false);
  auto y = [&](int i) { return items[i]->rt->GetAnchoredPosition().y; };
  EXPECT_FLOAT_EQ(y(1), 0.0f);
  EXPECT_FLOAT_EQ(y(2), -110.0f);
  EXPECT_EQ(items[0]->GetTransform()->GetLocalScale().x, 0.0f);
  items[0]->Show();
  Seconds(0.4f);
  items[0]->Hide();  // Interrupted moves still end where they should.
  items[0]->Show();
  Seconds(1.0f);
  EXPECT_NEAR(y(1), -110.0f, 1e-3f);
  EXPECT_NEAR(y(2), -220.0f, 1e-3f);
  EXPECT_NEAR(items[0]->GetTransform()->GetLocalScale().x, 1.0f, 1e-3f);
}

TEST_F(LayoutsTest, TheSafeAreaFitterAnchorsToTheSafeAreaAndFollowsItsChanges) {
  Engine::Screen::SetSize(1080, 2340);
  Engine::Screen::SetSafeAreaInsets(0, 132, 0, 102);
  GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
  canvas->AddComponent<Engine::Canvas>();
  GameObject* safe = GameObject::CreateWith<RectTransform>("SafeArea", canvas->GetTransform());
  static_cast<RectTransform*>(safe->GetTransform())->Stretch();
  safe->SetActive(false);
  auto* fitter = safe->AddComponent<SafeArea>();
  fitter->ticker = ticker_;
  fitter->tick = true;
  safe->SetActive(true);
  auto* rt = static_cast<RectTransform*>(safe->GetTransform());
  EXPECT_FLOAT_EQ(rt->GetAnchorMin().y, 102.0f / 2340.0f) << "at once, before any tick";
  EXPECT_FLOAT_EQ(rt->GetAnchorMax().y, 2208.0f / 2340.0f);
  Engine::Screen::SetSafeAreaInsets(60, 0, 60, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(rt->GetAnchorMin().x, 60.0f / 1080.0f);
  EXPECT_FLOAT_EQ(rt->GetAnchorMax().y, 1.0f);
}

TEST_F(LayoutsTest, CoverSizesKeepTheReferenceAspectAndCoverTheCanvas) {
  struct Case {
    Engine::Vector2 canvas, cover;
  } cases[] = {
      {{1080, 1920}, {1080, 1920}}, {{1080, 2340}, {1316.25f, 2340}}, {{1440, 1920}, {1440, 2560}}};
  for (const Case& c : cases) {
    const Engine::Vector2 got = FitScreenRectTransform::CoverSize({1080, 1920}, c.canvas);
    EXPECT_NEAR(got.x, c.cover.x, 0.01f);
    EXPECT_NEAR(got.y, c.cover.y, 0.01f);
  }
}

}  // namespace
