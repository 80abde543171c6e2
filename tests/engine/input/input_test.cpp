// Fingers from injected events, the mouse view, keys, and pointer presses on colliders.
#include "engine/input/input.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/input/event_system.hpp"
#include "engine/physics/physics.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

class InputTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Screen::SetSize(1080, 1920);
    Screen::SetMultiTouchEnabled(true);
  }
  void TearDown() override {
    Screen::SetMultiTouchEnabled(true);
    WorldTest::TearDown();
  }
};

TEST_F(InputTest, AFingerGoesDownMovesAndLiftsOverFrames) {
  Input::InjectTouch(3, TouchPhase::Began, {100, 200});
  Frames(1);
  ASSERT_EQ(Input::GetFingers().size(), 1u);
  const Finger* f = Input::GetFinger(0);
  EXPECT_EQ(f->id, 3);
  EXPECT_TRUE(f->down);
  EXPECT_TRUE(f->touching);
  EXPECT_EQ(f->GetPhase(), TouchPhase::Began);
  EXPECT_EQ(Input::GetTouchCount(), 1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  Input::InjectTouch(3, TouchPhase::Moved, {130, 180});
  Input::InjectTouch(3, TouchPhase::Moved, {150, 160});
  Frames(1);
  f = Input::FindFinger(3);
  EXPECT_FALSE(f->down);
  EXPECT_EQ(f->screenDelta, Vector2(50, -40));  // Both moves of the frame together.
  EXPECT_EQ(f->GetPhase(), TouchPhase::Moved);
  EXPECT_NEAR(f->age, 1.0f / 60.0f, 1e-5f);
  EXPECT_EQ(Input::GetMousePosition(), Vector3(150, 160, 0));
  Frames(1);
  EXPECT_EQ(Input::FindFinger(3)->screenDelta, Vector2(0, 0));
  EXPECT_EQ(Input::FindFinger(3)->GetPhase(), TouchPhase::Stationary);

  Seconds(0.5f);
  Input::InjectTouch(3, TouchPhase::Ended, {150, 160});
  Frames(1);
  f = Input::FindFinger(3);
  ASSERT_NE(f, nullptr);  // Still listed on the frame it lifts.
  EXPECT_TRUE(f->up);
  EXPECT_FALSE(f->touching);
  EXPECT_FALSE(f->tap);  // Held too long.
  EXPECT_EQ(Input::GetTouchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frames(1);
  EXPECT_TRUE(Input::GetFingers().empty());
}

TEST_F(InputTest, ShortStillPressesTapAndQuickSeriesCount) {
  // Down and up within one frame.
  Input::InjectMouseButton(0, true, {500, 500});
  Input::InjectMouseButton(0, false, {502, 501});
  Frames(1);
  const Finger* f = Input::FindFinger(Input::kMouseFingerId);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->down && f->up && f->tap);
  EXPECT_EQ(f->tapCount, 1);
  Frames(5);
  Input::InjectMouseButton(0, true, {505, 500});
  Frames(2);
  Input::InjectMouseButton(0, false, {505, 500});
  Frames(1);
  EXPECT_TRUE(Input::FindFinger(0)->tap);
  EXPECT_EQ(Input::FindFinger(0)->tapCount, 2);

  // A press that travels is no tap.
  Frames(60);
  Input::InjectMouseButton(0, true, {100, 100});
  Frames(1);
  Input::InjectMouseMove({300, 100});
  Input::InjectMouseButton(0, false, {300, 100});
  Frames(1);
  EXPECT_FALSE(Input::FindFinger(0)->tap);
  // A canceled touch is no tap either.
  Input::InjectTouch(1, TouchPhase::Began, {10, 10});
  Input::InjectTouch(1, TouchPhase::Canceled, {10, 10});
  Frames(1);
  EXPECT_FALSE(Input::FindFinger(1)->tap);
  EXPECT_EQ(Input::FindFinger(1)->GetPhase(), TouchPhase::Canceled);
}

TEST_F(InputTest, ASecondFingerCountsUnlessMultiTouchIsOff) {
  Input::InjectTouch(0, TouchPhase::Began, {100, 100});
  Frames(1);
  Input::InjectTouch(1, TouchPhase::Began, {300, 300});
  Frames(1);
  EXPECT_EQ(Input::GetTouchCount(), 2);
  EXPECT_EQ(Input::GetFinger(1)->id, 1);
  EXPECT_TRUE(Input::GetFinger(1)->down);
  EXPECT_FALSE(Input::GetFinger(0)->down);
  Input::InjectTouch(0, TouchPhase::Ended, {100, 100});
  Frames(1);
  Frames(1);
  // The remaining finger moves up to the front.
  ASSERT_EQ(Input::GetFingers().size(), 1u);
  EXPECT_EQ(Input::GetFinger(0)->id, 1);
  Input::InjectTouch(1, TouchPhase::Ended, {300, 300});
  Frames(2);

  Screen::SetMultiTouchEnabled(false);
  Input::InjectTouch(5, TouchPhase::Began, {100, 100});
  Input::InjectTouch(6, TouchPhase::Began, {300, 300});
  Frames(1);
  Input::InjectTouch(6, TouchPhase::Moved, {320, 300});
  Input::InjectTouch(5, TouchPhase::Ended, {100, 100});
  Frames(1);
  EXPECT_EQ(Input::FindFinger(6), nullptr);
  Frames(1);
  // The ignored finger stays ignored until it lifts, then a new one counts.
  Input::InjectTouch(6, TouchPhase::Moved, {330, 300});
  Frames(1);
  EXPECT_TRUE(Input::GetFingers().empty());
  Input::InjectTouch(6, TouchPhase::Ended, {330, 300});
  Input::InjectTouch(7, TouchPhase::Began, {50, 50});
  Frames(1);
  ASSERT_EQ(Input::GetFingers().size(), 1u);
  EXPECT_EQ(Input::GetFinger(0)->id, 7);
}

TEST_F(InputTest, KeysAndTypedTextLastOneFrame) {
  Input::InjectText("hé");
  Input::InjectKey(KeyCode::Backspace, true);
  Frames(1);
  EXPECT_EQ(Input::GetInputString(), "hé\b");
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Backspace));
  EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));
  Frames(1);
  EXPECT_EQ(Input::GetInputString(), "");
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Backspace));
  EXPECT_TRUE(Input::GetKey(KeyCode::Backspace));
  Input::InjectKey(KeyCode::Backspace, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Backspace));
  EXPECT_FALSE(Input::GetKey(KeyCode::Backspace));
}

TEST_F(InputTest, AFingersWorldPositionComesFromTheMainCamera) {
  Input::InjectTouch(0, TouchPhase::Began, {540, 960});
  Frames(1);
  EXPECT_EQ(Input::GetFinger(0)->GetWorldPosition(5), Vector3());  // No camera yet.
  GameObject* cam = GameObject::Create("Camera");
  cam->SetTag("MainCamera");
  cam->GetTransform()->SetPosition({1, 2, 3});
  cam->AddComponent<Camera>();
  EXPECT_EQ(Input::GetFinger(0)->GetWorldPosition(5), Vector3(1, 2, 8));
}

// Records collider pointer events as "<object> <event> <x>,<y>".
std::vector<std::string>* g_log = nullptr;
class ColliderProbe : public Behaviour, public IColliderPointerHandler {
 public:
  void OnColliderPress(const PointerEventData& d) override { Note("press", d); }
  void OnColliderDrag(const PointerEventData& d) override { Note("drag", d); }
  void OnColliderRelease(const PointerEventData& d) override { Note("release", d); }

 private:
  void Note(const char* what, const PointerEventData& d) {
    g_log->push_back(GetName() + " " + what + " " + std::to_string(static_cast<int>(d.position.x)) +
                     "," + std::to_string(static_cast<int>(d.position.y)));
  }
};

class ColliderPointerTest : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    g_log = &log_;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    camera_ = cam->AddComponent<Camera>();
  }
  void TearDown() override {
    g_log = nullptr;
    InputTest::TearDown();
  }
  GameObject* Target(const char* name, float z) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform()->SetPosition({0, 0, z});
    go->AddComponent<BoxCollider>();
    go->AddComponent<ColliderProbe>();
    return go;
  }
  Camera* camera_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(ColliderPointerTest, TheNearestColliderTakesThePressThenDragsEachFrameAndTheRelease) {
  Target("Far", 20);
  Target("Near", 10);
  Input::InjectTouch(0, TouchPhase::Began, {540, 960});
  Frames(1);
  EXPECT_EQ(log_, std::vector<std::string>{"Near press 540,960"});
  Frames(2);
  // The finger left the collider: drags still go to the one pressed.
  Input::InjectTouch(0, TouchPhase::Moved, {10, 10});
  Frames(1);
  Input::InjectTouch(0, TouchPhase::Ended, {10, 10});
  Frames(1);
  EXPECT_EQ(log_, (std::vector<std::string>{"Near press 540,960", "Near drag 540,960",
                                            "Near drag 540,960", "Near drag 10,10",
                                            "Near release 10,10"}));
}

TEST_F(ColliderPointerTest, MissesCulledLayersAndDestroyedTargetsTakeNothing) {
  GameObject* target = Target("Target", 10);
  Input::InjectTouch(0, TouchPhase::Began, {20, 20});  // Beside it.
  Input::InjectTouch(0, TouchPhase::Ended, {20, 20});
  Frames(1);
  EXPECT_TRUE(log_.empty());

  target->SetLayer(LayerMask::kHand);
  camera_->SetCullingMask(~LayerMask::Of(LayerMask::kHand));
  Input::InjectTouch(0, TouchPhase::Began, {540, 960});
  Input::InjectTouch(0, TouchPhase::Ended, {540, 960});
  Frames(1);
  EXPECT_TRUE(log_.empty());

  camera_->SetCullingMask(~0);
  Input::InjectTouch(0, TouchPhase::Began, {540, 960});
  Frames(1);
  Object::Destroy(target);
  Frames(1);
  Input::InjectTouch(0, TouchPhase::Ended, {540, 960});
  Frames(1);
  EXPECT_EQ(log_, std::vector<std::string>{"Target press 540,960"});
}

TEST_F(ColliderPointerTest, EachFingerPressesItsOwnCollider) {
  GameObject* left = Target("Left", 10);
  left->GetTransform()->SetPosition({-2, 0, 10});
  GameObject* right = Target("Right", 10);
  right->GetTransform()->SetPosition({2, 0, 10});
  Vector3 l = camera_->WorldToScreenPoint({-2, 0, 9.5f});
  Vector3 r = camera_->WorldToScreenPoint({2, 0, 9.5f});
  Input::InjectTouch(0, TouchPhase::Began, Vector2(l.x, l.y));
  Input::InjectTouch(1, TouchPhase::Began, Vector2(r.x, r.y));
  Input::InjectTouch(0, TouchPhase::Ended, Vector2(l.x, l.y));
  Frames(1);
  ASSERT_EQ(log_.size(), 3u);
  EXPECT_EQ(log_[0].rfind("Left press", 0), 0u);
  EXPECT_EQ(log_[1].rfind("Left release", 0), 0u);
  EXPECT_EQ(log_[2].rfind("Right press", 0), 0u);
}

}  // namespace
