// Flying coins into the corner counter and into a coin target.
#include "framework/ui/coin_corner.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::Vector3;

namespace {

std::vector<Vector3> g_landedAt;

// Notes where its coin was when it went.
class LandingSpot : public Engine::Behaviour {
 public:
  void OnDestroy() override { g_landedAt.push_back(GetTransform()->GetPosition()); }
};

RectTransform* Rect(GameObject* go) {
  return static_cast<RectTransform*>(go->GetTransform());
}

class CoinCornerTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_landedAt.clear();
    Engine::Assets::Create<Core::Ticker>("Ticker")->Validate();
    canvas_ = GameObject::CreateWith<RectTransform>("Canvas");
    canvas_->AddComponent<Engine::Canvas>();
    canvas_->AddComponent<Engine::CanvasScaler>();
    coin_ = Engine::Template::Register("Coin", [](Engine::Transform* parent) {
      GameObject* c = GameObject::CreateWith<RectTransform>("Coin", parent);
      c->AddComponent<LandingSpot>();
      return c;
    });
  }
  int Coins() const {
    int n = 0;
    for (Engine::Transform* t : canvas_->GetComponentsInChildren<Engine::Transform>(true))
      n += t->GetGameObject()->GetName() == "Coin(Clone)" ? 1 : 0;
    return n;
  }
  std::shared_ptr<Events::FlyCoinData> Request(int* done) {
    auto data = std::make_shared<Events::FlyCoinData>();
    data->Position = {200, 300};
    data->OnCompleted = [done] { ++*done; };
    return data;
  }
  GameObject* canvas_ = nullptr;
  Engine::Template* coin_ = nullptr;
};

TEST_F(CoinCornerTest, ABurstOfFiveToNineCoinsLandsInTheCornerThenCompletesOnce) {
  GameObject* holder = GameObject::CreateWith<RectTransform>("Top", canvas_->GetTransform());
  GameObject* panel = GameObject::CreateWith<RectTransform>("CoinCorner", holder->GetTransform());
  Rect(panel)->SetSizeDelta({300, 100});
  panel->SetActive(false);
  auto* corner = panel->AddComponent<UI::CoinCorner>();
  corner->rect = Rect(panel);
  corner->flyCoinTemplate = coin_;
  panel->SetActive(true);
  EXPECT_EQ(Rect(panel)->GetAnchoredPosition().x, UI::CoinCorner::kHiddenX);
  corner->Show();
  Seconds(0.4f);
  int done = 0;
  corner->FlyCoin(Request(&done));
  Frames(2);
  const int count = Coins();
  EXPECT_GE(count, 5);
  EXPECT_LE(count, 9);
  Seconds(1.0f);
  EXPECT_EQ(done, 0) << "no coin lands before 1.1 s";
  Seconds(1.1f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Coins(), 0);
  Vector3 corners[4];
  Rect(panel)->GetWorldCorners(corners);
  for (const Vector3& at : g_landedAt)
    EXPECT_LT((Vector2(at) - Vector2((corners[0] + corners[1]) * 0.5f)).Magnitude(), 0.5f);
}

TEST_F(CoinCornerTest, ShowRightAfterHideReversesTheSlideFromWhereItIs) {
  GameObject* holder = GameObject::CreateWith<RectTransform>("Top", canvas_->GetTransform());
  GameObject* panel = GameObject::CreateWith<RectTransform>("CoinCorner", holder->GetTransform());
  auto* corner = panel->AddComponent<UI::CoinCorner>();
  corner->rect = Rect(panel);
  corner->Show();
  Seconds(0.5f);
  corner->Hide();
  Seconds(0.1f);
  const float partway = Rect(panel)->GetAnchoredPosition().x;
  EXPECT_GT(partway, 0.0f);
  EXPECT_LT(partway, UI::CoinCorner::kHiddenX);
  corner->Show();
  Frames(1);
  EXPECT_LT(Rect(panel)->GetAnchoredPosition().x, partway);
  Seconds(0.4f);
  EXPECT_NEAR(Rect(panel)->GetAnchoredPosition().x, 0.0f, 1e-3f);
}

class FlyCoinTargetTest : public CoinCornerTest {
 protected:
  Scripts::Common::FlyCoinTarget* Target() {
    GameObject* chip = GameObject::CreateWith<RectTransform>("Chip", canvas_->GetTransform());
    Rect(chip)->SetSizeDelta({100, 100});
    auto* target = chip->AddComponent<Scripts::Common::FlyCoinTarget>();
    target->rect = Rect(chip);
    target->flyCoinTemplate = coin_;
    return target;
  }
};

TEST_F(FlyCoinTargetTest, CoinsLandOnTheTargetsCentreEvenWhenItMovesDuringTheFlight) {
  Scripts::Common::FlyCoinTarget* target = Target();
  int done = 0;
  target->FlyCoin(Request(&done));
  Seconds(0.5f);
  Rect(target->GetGameObject())->SetAnchoredPosition({300, -400});
  Seconds(2.0f);
  EXPECT_EQ(done, 1);
  ASSERT_FALSE(g_landedAt.empty());
  const Vector3 centre = target->GetTransform()->GetPosition();
  for (const Vector3& at : g_landedAt)
    EXPECT_LT((Vector2(at) - Vector2(centre)).Magnitude(), 0.5f);
  EXPECT_TRUE(target->flyCoins.empty());
}

TEST_F(FlyCoinTargetTest, DisablingMidFlightLeavesNoCoinsAndNeverCompletes) {
  Scripts::Common::FlyCoinTarget* target = Target();
  int done = 0;
  target->FlyCoin(Request(&done));
  Seconds(0.6f);
  EXPECT_GT(Coins(), 0);
  target->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Coins(), 0);
  Seconds(2.5f);
  EXPECT_EQ(done, 0);
}

TEST_F(FlyCoinTargetTest, ANewBurstDropsTheFormerCompletionButItsCoinsStillLand) {
  Scripts::Common::FlyCoinTarget* target = Target();
  int first = 0, second = 0;
  target->FlyCoin(Request(&first));
  Seconds(0.2f);
  target->FlyCoin(Request(&second));
  Seconds(2.5f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(Coins(), 0);
}

}  // namespace
