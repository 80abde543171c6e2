// The hand device: attack, the hand's flights, grabbing and caging, the final grab, the level's
// end decisions, the scope and pinch zoom, and the hint timer.
#include "game/level/hold_human.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/game/level/level_fixture.hpp"

namespace LevelTest {
namespace {

class HoldHumanTest : public LevelFixture {
 protected:
  // A started level with humans standing 10 units ahead.
  Level Start(const std::vector<Vector3>& feet, int turns) {
    MakeGameManager();
    Level level = MakeLevel(feet);
    Frames(1);
    Device()->m_MaxTurn = turns;
    RecordSounds();
    return level;
  }
  void Attack() { Device()->btn_Attack->Press(); }
};

TEST_F(HoldHumanTest, WithOneTurnLeftAndThreeHumansAGrabCagesOneThenOffersMoreChance) {
  Level level = Start({{0, 0, 10}, {3, 0, 10}, {-3, 0, 10}}, 1);
  LogCapture log(false);
  AimAtChest(level.humans[0]);
  Attack();
  EXPECT_EQ(Device()->m_MaxTurn, 0);
  EXPECT_TRUE(Device()->IsMoveHand());
  EXPECT_FALSE(Aiming()->IsEnabled()) << "no aiming while the hand is out";
  Seconds(0.55f);
  EXPECT_LT(Vector3::Distance(Device()->m_Hand->hand->GetPosition(), {0, 1, 9.6f}), 0.01f)
      << "the grabber stops where the ray met the human";
  Seconds(0.5f);
  EXPECT_FALSE(level.humans[0]->IsLive());
  EXPECT_EQ(level.humans[0]->GetTransform()->GetParent(), Device()->m_Hand->hand.Get());
  EXPECT_EQ(Velora::GameManager::instance->GetCurrentHuman(), 2);

  Seconds(4.0f);
  EXPECT_FALSE(Device()->IsMoveHand());
  EXPECT_EQ(Device()->m_HumanCage, 1);
  EXPECT_EQ(level.humans[0]->GetTransform()->GetParent(), level.cage->GetTransform());
  EXPECT_EQ(level.humans[0]->GetGameObject()->GetLayer(), LayerMask::kHand);
  EXPECT_TRUE(log.Contains("OpenPopUpMoreChance(humanCage 1)"));
  EXPECT_FALSE(log.Contains("OpenPopUpReward"));
  EXPECT_EQ(SoundCount(EventSound::HandHold), 1);
  EXPECT_EQ(SoundCount(EventSound::Cage), 2) << "the door opens and closes";
  EXPECT_EQ(SoundCount(EventSound::HoldMiss), 0);
  Seconds(0.5f);
  EXPECT_TRUE(Aiming()->IsEnabled());
  EXPECT_TRUE(Device()->m_Hand->hand->GetLocalPosition() == Device()->m_LocalPosHand);
  EXPECT_NEAR(Quaternion::Angle(Eye()->GetTransform()->GetRotation(),
                                Quaternion::LookRotation(Vector3(0, 0, 10))),
              0.0f, 0.1f)
      << "the camera is back where it aimed from";
}

TEST_F(HoldHumanTest, TheCageDoorOpensBeforeTheDropAndClosesAfterIt) {
  Level level = Start({{0, 0, 10}, {3, 0, 10}}, 3);
  AimAtChest(level.humans[0]);
  Attack();
  Seconds(1.6f);
  Animator* door = level.cage->m_Animator.Get();
  EXPECT_FALSE(door->IsTriggerSet("Open Door"));
  Seconds(0.5f);
  EXPECT_TRUE(door->IsTriggerSet("Open Door"));
  EXPECT_NEAR(
      Vector3::Distance(Eye()->GetTransform()->GetPosition(), level.cage->posCamera->GetPosition()),
      0.0f, 0.5f)
      << "the camera has swung over to the cage (its last step stops one frame short)";
  Seconds(1.5f);
  EXPECT_TRUE(door->IsTriggerSet("Close Door"));
}

TEST_F(HoldHumanTest, WithTwoHumansAGrabTakesTheNormalPathAndTheLastOneTheFinalGrabToAWin) {
  Level level = Start({{0, 0, 10}, {3, 0, 10}}, 2);
  LogCapture log(false);
  AimAtChest(level.humans[0]);
  Attack();
  EXPECT_TRUE(Ui()->m_GameUI->ActiveSelf()) << "the normal grab keeps the HUD";
  Seconds(5.5f);
  ASSERT_EQ(Device()->m_HumanCage, 1);
  EXPECT_FALSE(log.Contains("OpenPopUpMoreChance"));

  AimAtChest(level.humans[1]);
  Attack();
  EXPECT_EQ(Device()->m_MaxTurn, 0) << "the last turn";
  EXPECT_FALSE(Ui()->m_GameUI->ActiveSelf()) << "the final grab hides the HUD";
  EXPECT_EQ(SoundCount(EventSound::SlowMotion), 1);
  Transform* eye = Eye()->GetTransform();
  EXPECT_EQ(eye->GetParent(), Device()->m_Hand->hand.Get()) << "the camera rides on the hand";
  Seconds(1.2f);
  EXPECT_TRUE(level.humans[1]->IsLive()) << "grabbed only 1.5 s after the start";
  Seconds(0.4f);
  EXPECT_FALSE(level.humans[1]->IsLive());
  EXPECT_EQ(level.humans[1]->GetTransform()->GetParent(), Device()->m_Hand->hand.Get());
  Seconds(1.3f);
  EXPECT_EQ(eye->GetParent(), Device()->GetTransform());
  EXPECT_TRUE(Ui()->m_GameUI->ActiveSelf());
  EXPECT_FALSE(Ui()->btn_Home->ActiveSelf()) << "the winning cage hides the home button";
  Seconds(4.0f);
  EXPECT_EQ(Device()->m_HumanCage, 2);
  EXPECT_TRUE(log.Contains("OpenPopUpReward(isWin true, humanCage 2)"));
  EXPECT_FALSE(log.Contains("OpenPopUpMoreChance")) << "a win on the last turn is a win";
  EXPECT_EQ(analyticsLog_.Count("WIN_LEVEL_1"), 1);
  EXPECT_EQ(SoundCount(EventSound::Win), 1);
  EXPECT_EQ(level.humans[1]->GetTransform()->GetParent(), level.cage->GetTransform());
}

TEST_F(HoldHumanTest, TheFinalGrabCameraStandsBackFarEnoughToSeeTheWholeHuman) {
  // The claw held just before the eye leaves the camera, riding it, a step from the human.
  for (float distance : {0.0f, 3.5f}) {
    Level level = Start({{0, 0, 10}}, 2);
    Device()->finalGrabDistance = distance;
    AimAtChest(level.humans[0]);
    Attack();
    Seconds(1.2f);  // The claw is at the human, not yet holding it.
    ASSERT_TRUE(level.humans[0]->IsLive());
    const Vector3 feet = level.humans[0]->GetTransform()->GetPosition();
    bool whole = true;
    for (Vector3 p : {feet, feet + Vector3(0, 2, 0)}) {
      const Vector3 v = Eye()->WorldToViewportPoint(p);
      whole = whole && v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1;
    }
    EXPECT_EQ(whole, distance > 0.0f) << "distance " << distance;
    const Vector3 offset = Eye()->GetTransform()->GetLocalPosition();
    if (distance > 0.0f) {
      EXPECT_NEAR(offset.z, distance, 0.01f);
      EXPECT_NEAR(offset.y, distance * std::tan(25.0f * Mathf::Deg2Rad), 0.01f);
    }
    EXPECT_NEAR(offset.x, 0.0f, 0.01f);
    Seconds(8.0f);
    ASSERT_EQ(Device()->m_HumanCage, 1);
  }
}

TEST_F(HoldHumanTest, AMissWithTheLastTurnOffersMoreChanceOnceTheHandIsBack) {
  Start({{0, 0, 10}, {3, 0, 10}}, 1);
  LogCapture log(false);
  AimAt({0, 20, 10});
  Attack();
  Seconds(0.6f);
  EXPECT_FALSE(log.Contains("OpenPopUpMoreChance"));
  EXPECT_EQ(SoundCount(EventSound::HoldMiss), 1);
  Seconds(0.5f);
  EXPECT_TRUE(log.Contains("OpenPopUpMoreChance(humanCage 0)"));
  EXPECT_FALSE(Device()->IsMoveHand());
}

TEST_F(HoldHumanTest, AShotAtNothingSendsTheHandTwentyUnitsAhead) {
  Start({{0, 0, 10}}, 2);
  AimAt({0, 30, 10});
  const Vector3 expected =
      Eye()->GetTransform()->GetPosition() + Eye()->GetTransform()->Forward() * 20;
  Attack();
  float closest = 1e9f;
  for (int frame = 0; frame < 40; ++frame) {
    Frames(1);
    closest = std::min(closest, Vector3::Distance(Device()->m_Hand->hand->GetPosition(), expected));
  }
  EXPECT_LT(closest, 0.01f);
  EXPECT_EQ(Device()->m_MaxTurn, 1);
}

TEST_F(HoldHumanTest, AttackingWhileTheHandIsOutDoesNothingAndCostsNothing) {
  Start({{0, 0, 10}, {3, 0, 10}}, 3);
  AimAt({0, 20, 10});
  Attack();
  Seconds(0.3f);
  Attack();
  Device()->OnClickScope();
  EXPECT_EQ(Device()->m_MaxTurn, 2);
  EXPECT_EQ(SoundCount(EventSound::HandHold), 1);
  EXPECT_FALSE(Device()->img_ScopeOverlay->ActiveSelf()) << "the scope waits for the hand too";
}

TEST_F(HoldHumanTest, HittingWaterPlaysTheSplashAndThenTheMissSound) {
  MakeGameManager();
  MakeLevel({{3, 0, 10}}, true, [](Transform* root) {
    GameObject* water = GameObject::Create("Water", root);
    water->SetTag("Water");
    water->GetTransform()->SetPosition({0, -1, 8});
    water->AddComponent<BoxCollider>()->SetSize({6, 0.2f, 6});
  });
  Frames(1);
  RecordSounds();
  AimAt({0, -1, 8});
  Attack();
  ASSERT_EQ(SoundCount(EventSound::TouchWater), 1);
  EXPECT_EQ(SoundCount(EventSound::HoldMiss), 0);
  Seconds(0.6f);
  EXPECT_EQ(SoundCount(EventSound::HoldMiss), 1);
  EXPECT_EQ(SoundCount(EventSound::TouchWater), 1);
}

TEST_F(HoldHumanTest, TheScopeButtonZoomsInHalfASecondAndOutAgain) {
  Start({{0, 0, 10}}, 2);
  Device()->OnClickScope();
  EXPECT_TRUE(Device()->img_ScopeOverlay->ActiveSelf());
  EXPECT_FALSE(Device()->cameraHand->ActiveSelf());
  EXPECT_TRUE(Ui()->m_GameUI->GetComponent<GameUI>()->m_ScopeUI->ActiveSelf());
  Device()->OnClickScope();  // Ignored while zooming.
  Seconds(0.55f);
  EXPECT_TRUE(Device()->m_IsScope);
  EXPECT_FALSE(Device()->m_IsZoom);
  EXPECT_NEAR(Eye()->GetFieldOfView(), 30.0f, 0.01f);
  Device()->OnClickScope();
  Seconds(0.55f);
  EXPECT_FALSE(Device()->m_IsScope);
  EXPECT_NEAR(Eye()->GetFieldOfView(), 60.0f, 0.01f);
  EXPECT_FALSE(Device()->img_ScopeOverlay->ActiveSelf());
  EXPECT_TRUE(Device()->cameraHand->ActiveSelf());
  EXPECT_TRUE(Ui()->m_GameUI->GetComponent<GameUI>()->m_GameUI->ActiveSelf());
  EXPECT_EQ(SoundCount(EventSound::ClickButton), 3);
}

TEST_F(HoldHumanTest, PinchingZoomsBetweenTenAndFiftyDegrees) {
  Start({{0, 0, 10}}, 2);
  Input::InjectTouch(0, TouchPhase::Began, {500, 900});
  Input::InjectTouch(1, TouchPhase::Began, {580, 900});
  Frames(1);
  EXPECT_TRUE(Device()->m_IsScope);
  EXPECT_TRUE(Device()->img_ScopeOverlay->ActiveSelf());
  EXPECT_NEAR(Eye()->GetFieldOfView(), 50.0f, 0.01f) << "two fingers down bring 60 into 10..50";
  // Spreading by 100 pixels a frame narrows the view by 10 degrees a frame.
  float left = 500, right = 580;
  for (int i = 0; i < 8; ++i) {
    left -= 50;
    right += 50;
    Input::InjectTouch(0, TouchPhase::Moved, {left, 900});
    Input::InjectTouch(1, TouchPhase::Moved, {right, 900});
    Frames(1);
    if (i == 0) {
      EXPECT_NEAR(Eye()->GetFieldOfView(), 40.0f, 0.01f);
    }
  }
  EXPECT_NEAR(Eye()->GetFieldOfView(), 10.0f, 0.01f);
  for (int i = 0; i < 8; ++i) {
    left += 50;
    right -= 50;
    Input::InjectTouch(0, TouchPhase::Moved, {left, 900});
    Input::InjectTouch(1, TouchPhase::Moved, {right, 900});
    Frames(1);
  }
  EXPECT_NEAR(Eye()->GetFieldOfView(), 50.0f, 0.01f);
}

TEST_F(HoldHumanTest, TheHintTimerNeverRunsInMapOneAndOnceRunningSurvivesLevelStarts) {
  Data().CurrentLevelMap = 1;
  Level first = Start({{0, 0, 10}, {3, 0, 10}}, 5);
  Seconds(12.0f);
  EXPECT_FALSE(Device()->isHint);
  EXPECT_FALSE(Device()->m_TutorialHint->ActiveSelf());

  Data().CurrentLevelMap = 2;
  MakeLevel({{0, 0, 10}, {3, 0, 10}});
  Frames(1);
  EXPECT_TRUE(Device()->isHint);
  EXPECT_FLOAT_EQ(Device()->timeHint, 10.0f - 1.0f / 60.0f) << "it starts from 10, unreset";
  Seconds(9.9f);
  EXPECT_FALSE(Device()->m_TutorialHint->ActiveSelf());
  Seconds(0.2f);
  EXPECT_TRUE(Device()->m_TutorialHint->ActiveSelf());

  Data().CurrentLevelMap = 1;
  Level third = MakeLevel({{0, 0, 10}, {3, 0, 10}});
  Frames(1);
  EXPECT_TRUE(Device()->isHint) << "a later map-1 level does not stop it";
  Device()->m_MaxTurn = 5;
  AimAtChest(third.humans[0]);
  Attack();
  EXPECT_FLOAT_EQ(Device()->timeHint, 15.0f);
  EXPECT_FALSE(Device()->m_TutorialHint->ActiveSelf());
  Seconds(6.0f);
  AimAt({0, 30, 10});
  Attack();
  EXPECT_LT(Device()->timeHint, 15.0f) << "a miss leaves the timer running";
}

TEST_F(HoldHumanTest, AcceptingMoreChanceRestoresTurnsAndTheCounter) {
  Start({{0, 0, 10}}, 0);
  Device()->MoreChance(3);
  EXPECT_EQ(Device()->m_MaxTurn, 3);
  EXPECT_EQ(Ui()->m_TxtTurn->GetText(), "x3");
}

}  // namespace
}  // namespace LevelTest
