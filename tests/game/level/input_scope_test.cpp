// Aiming: the drag-to-angle mapping, the limits, restarting after a second finger, and the
// pointer-driven variant.
#include "game/level/input_scope.hpp"

#include <gtest/gtest.h>

#include "tests/game/level/level_fixture.hpp"

namespace LevelTest {
namespace {

TEST(InputScopeMath, RoundAngleKeepsTheSignOfTheRemainderAndFoldsIntoPlusMinus180) {
  struct Case {
    float in, out;
  } cases[] = {{0, 0},   {190, -170}, {-190, 170},  {350, -10},  {-350, 10},
               {720, 0}, {540, 180},  {-540, -180}, {181, -179}, {30, 30}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(InputScope::RoundAngle(c.in), c.out) << c.in;
}

TEST(InputScopeMath, HalfTheScreenTurnsByTheWholeLimitWithHalvesInWholePixels) {
  // 1080 x 1920: halves 540 and 960. Up is negative pitch (looking up).
  Vector3 r = InputScope::DragToAngles({540, 960, 0}, 30, 60, 1, 1080, 1920);
  EXPECT_FLOAT_EQ(r.x, -30.0f);
  EXPECT_FLOAT_EQ(r.y, 60.0f);
  // An odd screen: 1081 / 2 = 540 pixels.
  r = InputScope::DragToAngles({-270, 0, 0}, 30, 60, 2, 1081, 1921);
  EXPECT_FLOAT_EQ(r.y, -60.0f);
  EXPECT_FLOAT_EQ(r.x, 0.0f);
}

class InputScopeTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    MakeGameManager();
    MakeLevel({{0, 0, 10}});
    Frames(1);
  }
  Vector3 Angles() const {
    Vector3 e = Eye()->GetTransform()->GetLocalEulerAngles();
    return {InputScope::RoundAngle(e.x), InputScope::RoundAngle(e.y), e.z};
  }
  // Finger 0 from `from` by `by`, in `steps` moves, one a frame.
  void Drag(Vector2 from, Vector2 by, int steps, bool release = true) {
    Input::InjectTouch(0, TouchPhase::Began, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      Input::InjectTouch(0, TouchPhase::Moved, from + by * (static_cast<float>(i) / steps));
      Frames(1);
    }
    if (release) {
      Input::InjectTouch(0, TouchPhase::Ended, from + by);
      Frames(1);
    }
  }
};

TEST_F(InputScopeTest, DraggingUpHalfTheScreenPitchesUpToTheLimitAndNoFurther) {
  Drag({540, 400}, {0, 960}, 30, false);
  // The camera keeps easing toward the target while the finger keeps moving.
  for (int i = 0; i < 60; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {540.0f + (i % 2), 1360});
    Frames(1);
  }
  EXPECT_NEAR(Angles().x, -30.0f, 0.2f);
  EXPECT_GT(Eye()->GetTransform()->Forward().y, 0.0f) << "up is up";
  Input::InjectTouch(0, TouchPhase::Moved, {540, 1900});
  Frames(30);
  for (int i = 0; i < 30; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {540.0f + (i % 2), 1900});
    Frames(1);
    EXPECT_GE(Angles().x, -30.0f - 1e-3f);
  }
  EXPECT_FLOAT_EQ(Angles().z, 0.0f) << "no roll";
}

TEST_F(InputScopeTest, ALongSidewaysDragStopsAtTheYawLimitEitherWay) {
  for (float sign : {1.0f, -1.0f}) {
    Eye()->GetTransform()->SetLocalRotation(Quaternion::Identity());
    Drag({540, 900}, {sign * 1000, 0}, 20, false);
    for (int i = 0; i < 60; ++i) {
      Input::InjectTouch(0, TouchPhase::Moved, {540 + sign * 1000, 900.0f + (i % 2)});
      Frames(1);
      EXPECT_LE(std::fabs(Angles().y), 60.0f + 1e-3f);
    }
    EXPECT_NEAR(Angles().y, sign * 60.0f, 0.01f);
    Input::InjectTouch(0, TouchPhase::Ended, {540 + sign * 1000, 900});
    Frames(1);
  }
}

TEST_F(InputScopeTest, ASecondFingerDownAndUpRestartsTheDragWithoutAJump) {
  Drag({300, 900}, {270, 0}, 10, false);  // Half the way to the yaw limit.
  for (int i = 0; i < 40; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {570.0f, 900.0f + (i % 2)});
    Frames(1);
  }
  const float yaw = Angles().y;
  EXPECT_NEAR(yaw, 30.0f, 0.5f);
  Input::InjectTouch(1, TouchPhase::Began, {800, 1200});
  Frames(1);
  EXPECT_TRUE(Aiming()->multiTouch);
  Input::InjectTouch(1, TouchPhase::Ended, {800, 1200});
  Frames(1);
  for (int i = 0; i < 30; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {570.0f, 901.0f + (i % 2)});
    Frames(1);
  }
  EXPECT_FALSE(Aiming()->multiTouch);
  EXPECT_NEAR(Angles().y, yaw, 0.5f) << "the camera stays where the first drag left it";
  Input::InjectTouch(0, TouchPhase::Moved, {570.0f + 270, 900});
  Frames(60);
  for (int i = 0; i < 40; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {840.0f, 900.0f + (i % 2)});
    Frames(1);
  }
  EXPECT_NEAR(Angles().y, 60.0f, 0.5f) << "and turns on from there";
}

TEST_F(InputScopeTest, AFingerThatWentDownBeforeTheAimingWasOnTurnsFromWhereItIsFirstSeen) {
  Aiming()->SetEnabled(false);
  Input::InjectTouch(0, TouchPhase::Began, {900, 1500});  // Down during the level's loading.
  Frames(1);
  Input::InjectTouch(0, TouchPhase::Moved, {900, 1500});
  Frames(1);
  Aiming()->SetEnabled(true);
  for (int i = 0; i < 30; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {900.0f + (i % 2), 1500});
    Frames(1);
  }
  EXPECT_NEAR(Angles().x, 0.0f, 0.1f) << "no jump toward a stale start point";
  EXPECT_NEAR(Angles().y, 0.0f, 0.1f);
  // From there the drag turns the camera as usual.
  for (int i = 1; i <= 60; ++i) {
    Input::InjectTouch(0, TouchPhase::Moved, {900.0f + std::min(i, 20) * 13.5f, 1500.0f + (i % 2)});
    Frames(1);
  }
  EXPECT_NEAR(Angles().y, 30.0f, 0.5f);
}

TEST_F(InputScopeTest, ADisabledInputLeavesTheCameraAlone) {
  Aiming()->SetEnabled(false);
  Drag({540, 900}, {500, 300}, 20);
  EXPECT_NEAR(Angles().x, 0.0f, 1e-3f);
  EXPECT_NEAR(Angles().y, 0.0f, 1e-3f);
}

TEST_F(InputScopeTest, ThePointerVariantTurnsTheCameraInWorldSpaceWhileHeld) {
  GameObject* panel = GameObject::Create("Panel");
  auto* pointer = panel->AddComponent<Velora::EventPoiter>();
  pointer->cameraMain = Eye()->GetTransform();
  Aiming()->SetEnabled(false);
  Input::InjectTouch(0, TouchPhase::Began, {540, 900});
  Frames(1);
  PointerEventData data;
  pointer->OnPointerDown(data);
  Input::InjectTouch(0, TouchPhase::Moved, {810, 900});
  Frames(90);
  EXPECT_NEAR(InputScope::RoundAngle(Eye()->GetTransform()->GetEulerAngles().y), 30.0f, 0.5f);
  pointer->OnPointerUp(data);
  Input::InjectTouch(0, TouchPhase::Moved, {1000, 900});
  Frames(30);
  EXPECT_NEAR(InputScope::RoundAngle(Eye()->GetTransform()->GetEulerAngles().y), 30.0f, 0.5f);
}

}  // namespace
}  // namespace LevelTest
