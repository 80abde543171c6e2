// The shooting controller: zoom, shots that always fell the human aimed at, shots at walls
// that never do, and the final follow-the-bullet shot.
#include "game/level/scope.hpp"

#include <gtest/gtest.h>

#include "tests/game/level/level_fixture.hpp"

namespace LevelTest {
namespace {

class ScopeTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    Time::SetFixedDeltaTime(0.02f);
    MakeGameManager();
  }

  // A scope on the device's camera, its muzzle `muzzle` from the camera, bullets of `speed`.
  Velora::Scope* MakeScope(Vector3 muzzle, float speed) {
    Template* bullet = Template::Register("Bullet", [speed](Transform* parent) {
      GameObject* go = GameObject::Create("Bullet", parent);
      auto* body = go->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      auto* sphere = go->AddComponent<SphereCollider>();
      sphere->SetRadius(0.05f);
      sphere->SetTrigger(true);
      auto* b = go->AddComponent<Bullet>();
      b->m_Speed = speed;
      b->vfx_HitPoint = Template::Find("Hit");
      return go;
    });
    Template::Register("Hit", [](Transform* parent) { return GameObject::Create("Hit", parent); });
    GameObject* go = GameObject::Create("Scope", Device()->GetTransform());
    GameObject* mouth = GameObject::Create("Muzzle", Eye()->GetTransform());
    mouth->GetTransform()->SetLocalPosition(muzzle);
    auto* scope = go->AddComponent<Velora::Scope>();
    scope->cameraMain = Eye();
    scope->cameraHand = Device()->cameraHand;
    scope->posInstantiateBullet = mouth->GetTransform();
    scope->bulletTemplate = bullet;
    scope->img_ScopeOverlay = Device()->img_ScopeOverlay;
    scope->maxTurn = 5;
    Frames(1);
    return scope;
  }
};

TEST_F(ScopeTest, AShotThatSkipsOverItsHumanStillFellsItWhenTheFlightIsOverAndLogsMiss) {
  Level level = MakeLevel({{0, 0, 9}, {6, 0, 10}}, false);
  Ref<Velora::Human> shot = level.humans[0];
  level.humans[0]->GetComponent<CapsuleCollider>()->SetRadius(0.1f);
  Frames(1);
  // 100 units a second at 50 steps a second: the bullet is at z 8 and then 10, never at 9.
  Velora::Scope* scope = MakeScope({0, 0, 0}, 100.0f);
  LogCapture log(false);
  scope->Attack();
  EXPECT_EQ(scope->maxTurn, 4);
  Seconds(0.15f);
  EXPECT_TRUE(level.humans[0]->IsLive());
  Seconds(0.1f);
  EXPECT_FALSE(level.humans[0]->IsLive());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Miss"));
  EXPECT_NE(GameObject::Find("Hit(Clone)"), nullptr);
  EXPECT_EQ(Velora::GameManager::instance->GetCurrentHuman(), 1);
  Seconds(2.1f);
  EXPECT_FALSE(shot) << "a shot human is gone 2 s later";
}

TEST_F(ScopeTest, ABulletThatTouchesItsHumanFellsItOnContactWithoutAMiss) {
  Level level = MakeLevel({{0, 0, 9}, {6, 0, 10}}, false);
  Frames(1);
  Velora::Scope* scope = MakeScope({0, 0, 0}, 20.0f);
  LogCapture log(false);
  scope->Attack();
  Seconds(0.5f);
  EXPECT_FALSE(level.humans[0]->IsLive());
  Seconds(0.5f);
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Miss"));
}

TEST_F(ScopeTest, AShotAtAWallNeverFellsTheHumanItPassesThrough) {
  // The camera's ray meets the wall; the bullet, fired from the right, crosses the human.
  Level level = MakeLevel({{0.5f, 0, 5}, {6, 0, 10}}, false, [](Transform* root) {
    GameObject* wall = GameObject::Create("Wall", root);
    wall->GetTransform()->SetPosition({0, 1, 10});
    wall->AddComponent<BoxCollider>()->SetSize({4, 4, 0.2f});
  });
  level.humans[0]->GetComponent<CapsuleCollider>()->SetRadius(0.3f);
  Frames(1);
  Velora::Scope* scope = MakeScope({1, 0, 0}, 10.0f);
  LogCapture log(false);
  scope->Attack();
  EXPECT_TRUE(log.Contains("Wall"));
  Seconds(2.0f);
  EXPECT_TRUE(level.humans[0]->IsLive());
  EXPECT_EQ(Velora::GameManager::instance->GetCurrentHuman(), 2);
}

TEST_F(ScopeTest, TheLastHumansShotFollowsTheBulletAndFellsItWhenTheTweenEnds) {
  Level level = MakeLevel({{0, 0, 9}}, false);
  Frames(1);
  Velora::Scope* scope = MakeScope({0, 0, 0}, 100.0f);
  Transform* eye = Eye()->GetTransform();
  const Vector3 before = eye->GetPosition();
  scope->Attack();
  EXPECT_NE(eye->GetParent(), Device()->GetTransform()) << "the camera rides on the follower";
  EXPECT_FALSE(Aiming()->IsEnabled());
  Seconds(1.9f);
  EXPECT_TRUE(level.humans[0]->IsLive()) << "contact does not fell it early";
  Seconds(0.2f);
  EXPECT_FALSE(level.humans[0]->IsLive());
  Seconds(5.0f);
  EXPECT_EQ(eye->GetParent(), Device()->GetTransform());
  EXPECT_LT(Vector3::Distance(eye->GetPosition(), before), 1e-3f);
  EXPECT_TRUE(Aiming()->IsEnabled());
  EXPECT_EQ(GameObject::Find("Follower"), nullptr);
}

TEST_F(ScopeTest, RaisingTheScopeHalvesTheGapEachFrameAndHidesTheWeaponCameraNearTheEnd) {
  MakeLevel({{0, 0, 9}}, false);
  Frames(1);
  Velora::Scope* scope = MakeScope({0, 0, 0}, 100.0f);
  scope->isScope = true;
  Frames(1);
  EXPECT_NEAR(Eye()->GetFieldOfView(), 45.0f, 0.01f);
  EXPECT_TRUE(Device()->img_ScopeOverlay->ActiveSelf());
  EXPECT_TRUE(Device()->cameraHand->ActiveSelf());
  Frames(8);
  EXPECT_FALSE(Device()->cameraHand->ActiveSelf());
  EXPECT_LE(Eye()->GetFieldOfView(), 30.1f);
  scope->isScope = false;
  Frames(20);
  EXPECT_NEAR(Eye()->GetFieldOfView(), 60.0f, 0.01f);
}

TEST_F(ScopeTest, TheFireButtonDoesNothingWithoutShotsLeft) {
  MakeLevel({{0, 0, 9}}, false);
  Frames(1);
  Velora::Scope* scope = MakeScope({0, 0, 0}, 100.0f);
  GameObject* fire = GameObject::CreateWith<RectTransform>("Fire");
  scope->btn_Attack = fire->AddComponent<Button>();
  scope->Start();
  scope->maxTurn = 0;
  scope->btn_Attack->Press();
  EXPECT_EQ(scope->maxTurn, 0);
  EXPECT_EQ(GameObject::Find("Bullet(Clone)"), nullptr);
}

}  // namespace
}  // namespace LevelTest
