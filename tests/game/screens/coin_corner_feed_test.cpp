// The home's corner coin counter: it slides in with the home panel, and a gain's coins fly into
// it once no popup covers home, the counter's variable taking the balance as they land.
#include "game/screens/coin_corner_feed.hpp"

#include <gtest/gtest.h>

#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;

namespace {

// Puts the home scene on the full game manager and checks how the corner counter reacts when the
// balance changes. The tests write the coin count in the save and then post the coin event, and
// what the counter shows is read back from its variable and compared with the save. SetUp builds
// before it loads the scene and gives it two frames, because the feed is looked up among the live
// objects.
class CoinCornerFeedTest : public ScreensTest::ControllerRig {
 protected:
  void SetUp() override {
    ControllerRig::SetUp();
    Build();
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
    feed_ = GameObject::FindObjectOfType<CoinCornerFeed>();
  }
  static int FlyingCoins() {
    int n = 0;
    for (GameObject* go : GameObject::AllObjects(false))
      n += go->GetName() == "CoinIcon(Clone)";
    return n;
  }
  double Shown() const { return feed_->coins->Value().value; }
  CoinCornerFeed* feed_ = nullptr;
};

TEST_F(CoinCornerFeedTest, TheCornerSlidesInWithHomeAndShowsTheBalance) {
  ASSERT_NE(feed_, nullptr);
  Seconds(0.4f);
  EXPECT_NEAR(feed_->corner->rect->GetAnchoredPosition().x, 0.0f, 1e-3f);
  EXPECT_DOUBLE_EQ(Shown(), D().Coin);
}

TEST_F(CoinCornerFeedTest, AGainFliesOnlyOnceThePopupIsGoneAndLandsBeforeTheCounterMoves) {
  ui_->OpenPopUpSetting();
  // Kept from before the gain, as the counter must still show it while the coins are in the air.
  const float before = D().Coin;
  D().Coin += 100;
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeCoin);
  Seconds(0.5f);
  EXPECT_TRUE(feed_->Pending()) << "a popup covers home";
  EXPECT_EQ(FlyingCoins(), 0);
  Press("OnClickBtnBack");
  Frames(3);
  EXPECT_FALSE(feed_->Pending());
  EXPECT_GE(FlyingCoins(), 5);
  EXPECT_DOUBLE_EQ(Shown(), before) << "the counter waits for the coins";
  // Time for the last coin to land.
  Seconds(2.2f);
  EXPECT_EQ(FlyingCoins(), 0);
  EXPECT_DOUBLE_EQ(Shown(), D().Coin);
}

TEST_F(CoinCornerFeedTest, ASpendShowsAtOnceWithoutCoins) {
  D().Coin -= 10;
  EventDispatcher::Instance()->PostEvent(EventID::OnChangeCoin);
  Frames(2);
  EXPECT_FALSE(feed_->Pending());
  EXPECT_DOUBLE_EQ(Shown(), D().Coin);
  EXPECT_EQ(FlyingCoins(), 0);
}

}  // namespace
