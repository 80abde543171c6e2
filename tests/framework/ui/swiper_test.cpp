// The paged swiper: page spacing, the page under a position and the snap after a release.
#include "framework/ui/swiper.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::UI::SwipeUI;
using Engine::GameObject;
using Engine::RectTransform;

namespace {

class Page : public BasePage {
 public:
  int shown = 0, dismissed = 0;
  void OnBeginShow() override { ++shown; }
  void OnBeginDismiss() override { ++dismissed; }
};

class SwiperTest : public TestSupport::WorldTest {
 protected:
  // A 500-wide view over `count` pages of its width.
  BaseSwiper* Swiper(int count) {
    GameObject* canvas = GameObject::CreateWith<RectTransform>("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    GameObject* view = GameObject::CreateWith<RectTransform>("View", canvas->GetTransform());
    static_cast<RectTransform*>(view->GetTransform())->SetSizeDelta({500, 300});
    GameObject* content = GameObject::CreateWith<RectTransform>("Content", view->GetTransform());
    auto* c = static_cast<RectTransform*>(content->GetTransform());
    c->SetAnchors({0, 0}, {0, 1});
    c->SetPivot({0, 0.5f});
    c->SetSizeDelta({500.0f * count, 0});
    pages_.clear();
    for (int i = 0; i < count; ++i)
      pages_.push_back(GameObject::CreateWith<RectTransform>("Page", content->GetTransform())
                           ->AddComponent<Page>());
    auto* s = view->AddComponent<BaseSwiper>();
    s->SetContent(c);
    s->SetVertical(false);
    s->Initialize();
    return s;
  }
  std::vector<Page*> pages_;
};

TEST_F(SwiperTest, FivePagesAreAQuarterApartAndHalfStepsGoToTheEvenPage) {
  BaseSwiper* s = Swiper(5);
  EXPECT_FLOAT_EQ(s->step, 0.25f);
  EXPECT_FLOAT_EQ(pages_[3]->Position.x, 0.75f);
  struct Case {
    float at;
    int page;
  } cases[] = {{0.37f, 1}, {0.375f, 2}, {0.625f, 2}, {-0.2f, 0}, {1.4f, 4}};
  for (const Case& c : cases)
    EXPECT_EQ(s->IndexAt(c.at), c.page) << c.at;
  EXPECT_EQ(pages_[0]->shown, 1) << "the first page was selected at initialisation";
  EXPECT_EQ(pages_[4]->dismissed, 1);
}

TEST_F(SwiperTest, AReleaseBetweenPagesEasesOntoTheNearestPage) {
  BaseSwiper* s = Swiper(5);
  Frames(1);
  s->SetHorizontalNormalizedPosition(0.37f);
  Engine::PointerEventData data;
  s->OnEndDrag(data);
  EXPECT_EQ(s->CurrentIndex(), 1);
  EXPECT_FLOAT_EQ(s->targetNormalizedPosition.x, 0.25f);
  Seconds(1.5f);
  EXPECT_NEAR(s->GetHorizontalNormalizedPosition(), 0.25f, 1e-3f);
  EXPECT_EQ(pages_[1]->shown, 1);
}

TEST_F(SwiperTest, OnePageIsAlwaysPageZero) {
  BaseSwiper* s = Swiper(1);
  EXPECT_EQ(s->step, 0.0f);
  EXPECT_EQ(s->IndexAt(0.9f), 0);
  EXPECT_EQ(s->CurrentPage(), pages_[0]);
}

}  // namespace
