// The level's feedback as the game manager carries it: a missed shot's sound jolts the view and
// leaves it at rest, a human caged bursts sparks and a "+1" where the camera shows the cage, the
// win's fanfare rains confetti; every particle goes by itself.
#include "game/effects/level_feedback.hpp"

#include <gtest/gtest.h>

#include "engine/camera/camera.hpp"
#include "engine/ui/ui.hpp"
#include "game/level/event_sound.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;
using Engine::Vector3;

namespace {

class LevelFeedbackTest : public ScreensTest::ControllerRig {
 protected:
  void SetUp() override {
    ControllerRig::SetUp();
    Build();
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
    feedback_ = Velora::LevelFeedback::Find();
    camera_ = Engine::Camera::GetMain();
  }
  static void Sound(EventSound s) {
    EventDispatcher::Instance()->PostEvent(EventID::PlayAudio, std::any(s));
  }
  // The bursts' labels showing `words` (a label may be a text over its own shadow).
  static int Labels(const std::string& words) {
    int n = 0;
    for (GameObject* go : GameObject::AllObjects(false))
      if (go->GetName().starts_with("PlusOne"))
        if (auto* t = go->GetComponentInChildren<Engine::Text>(); t && t->GetText() == words) ++n;
    return n;
  }
  Velora::LevelFeedback* feedback_ = nullptr;
  Engine::Camera* camera_ = nullptr;
};

TEST_F(LevelFeedbackTest, AMissJoltsTheViewAndLeavesItAtRestEvenWhenMissesComeTogether) {
  ASSERT_NE(feedback_, nullptr);
  ASSERT_NE(camera_, nullptr);
  Engine::Transform* view = camera_->GetTransform();
  const Engine::Quaternion rest = view->GetLocalRotation();
  Sound(EventSound::HoldMiss);
  Frames(4);
  EXPECT_GT(Engine::Quaternion::Angle(view->GetLocalRotation(), rest), 0.05f) << "it jolts";
  Sound(EventSound::HoldMiss);  // Before the first has died away.
  Frames(2);
  Seconds(feedback_->missShakeSeconds + 0.1f);
  EXPECT_LT(Engine::Quaternion::Angle(view->GetLocalRotation(), rest), 1e-3f);
  Sound(EventSound::Coin);
  Frames(4);
  EXPECT_LT(Engine::Quaternion::Angle(view->GetLocalRotation(), rest), 1e-3f)
      << "other sounds leave the view alone";
}

TEST_F(LevelFeedbackTest, ACagedHumanBurstsWhereTheCameraShowsItAndNothingBehindTheCamera) {
  Engine::Transform* view = camera_->GetTransform();
  const Vector3 ahead = view->GetPosition() + view->Forward() * 10.0f;
  feedback_->Burst(ahead, "+1");
  Frames(1);
  EXPECT_EQ(feedback_->Particles(), feedback_->sparks + 1);
  EXPECT_EQ(Labels("+1"), 1);
  Seconds(1.5f);
  EXPECT_EQ(feedback_->Particles(), 0) << "sparks and text are gone";

  feedback_->Burst(view->GetPosition() - view->Forward() * 10.0f, "+1");
  Frames(1);
  EXPECT_EQ(feedback_->Particles(), 0);
}

TEST_F(LevelFeedbackTest, TheWinsFanfareRainsConfettiThatClearsAway) {
  Sound(EventSound::Win);
  Frames(1);
  EXPECT_EQ(feedback_->Particles(), feedback_->confettiPieces);
  Seconds(8.0f);
  EXPECT_EQ(feedback_->Particles(), 0);
}

}  // namespace
