// The input handler's shared finger and the joystick's ground direction.
#include "framework/state_machine/inputs.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Inputs;
using Engine::Vector2;
using Engine::Vector3;

namespace {

class InputHandlerTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    variable_ = Engine::Assets::Create<Quillmoor::Variables::InputHandlerDataVariable>("Input");
    Engine::GameObject* go = Engine::GameObject::Create("InputHandler");
    handler_ = go->AddComponent<InputHandler>();
    handler_->inputHandlerDataVariable = variable_;
    Frames(1);
  }
  Quillmoor::Variables::InputHandlerDataVariable* variable_ = nullptr;
  InputHandler* handler_ = nullptr;
};

TEST_F(InputHandlerTest, TheVariableSharesOneRecordThatFollowsTheFingerFrameByFrame) {
  const auto data = variable_->Value();
  ASSERT_EQ(data.get(), handler_->data.get());
  Engine::Input::InjectMouseButton(0, true, {100, 200});
  Frames(1);
  EXPECT_TRUE(data->Down());
  EXPECT_TRUE(data->Drag());
  Engine::Input::InjectMouseMove({140, 200});
  Frames(1);
  EXPECT_FALSE(data->Down());
  EXPECT_TRUE(data->IsActive());
  Engine::Input::InjectMouseButton(0, false, {140, 200});
  Frames(1);
  EXPECT_TRUE(data->Up()) << "a lifted finger still counts on its last frame";
  EXPECT_FALSE(data->Drag());
  Frames(1);
  EXPECT_FALSE(data->IsActive());
  EXPECT_EQ(data->GetWorldPosition(5.0f), Vector3::Zero());
}

TEST_F(InputHandlerTest, OnceStoppedNoFingerIsTakenAndEveryGestureReadsFalse) {
  handler_->OnStopInput();
  Engine::Input::InjectMouseButton(0, true, {100, 200});
  Frames(1);
  const auto& data = *variable_->Value();
  EXPECT_FALSE(data.IsActive());
  EXPECT_FALSE(data.Down() || data.Up() || data.Drag() || data.Tap());
}

TEST_F(InputHandlerTest, TheHandlerRunsBeforeOrdinaryBehaviours) {
  EXPECT_LT(handler_->ExecutionOrder(), 0);
}

class InputJoystickTest : public TestSupport::WorldTest {
 protected:
  InputJoystick* Joystick(Vector3 euler) {
    Engine::GameObject* cam = Engine::GameObject::Create("Camera");
    cam->GetTransform()->SetEulerAngles(euler);
    auto* camera = cam->AddComponent<Engine::Camera>();
    auto* j = Engine::GameObject::Create("Joystick")->AddComponent<InputJoystick>();
    j->mainCamera = camera;
    return j;
  }
};

TEST_F(InputJoystickTest, StickAxesBecomeCameraRelativeGroundDirections) {
  struct Case {
    Vector3 cameraEuler, axes, expected;
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{40, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // A camera looking down still moves on the ground.
      {{0, 90, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    InputJoystick* j = Joystick(c.cameraEuler);
    j->Direction = c.axes;
    j->GetInput();
    EXPECT_NEAR((j->Direction - c.expected).Magnitude(), 0.0f, 1e-4f)
        << "camera " << c.cameraEuler.y << " axes " << c.axes.x << "," << c.axes.y;
  }
}

TEST_F(InputJoystickTest, AStoppedJoystickGivesZeroAndAStickAtRestStaysAtRest) {
  InputJoystick* j = Joystick({0, 0, 0});
  j->Direction = {1, 1, 0};
  j->Stop = true;
  j->GetInput();
  EXPECT_EQ(j->Direction, Vector3::Zero());
  j->Stop = false;
  j->GetInput();
  EXPECT_EQ(j->cameraForward, Vector3::Zero()) << "nothing was computed for a resting stick";
}

}  // namespace
