// The home stand under the finger: a drag across the workshop turns the hand and the turntable,
// with a ratchet's click through the game's sound source; a drag that starts on a button turns
// nothing.
#include "game/screens/home_turntable.hpp"

#include <gtest/gtest.h>

#include "game/hand/hand.hpp"
#include "game/screens/audio_manager.hpp"
#include "tests/game/screens/controller_rig.hpp"

using Engine::GameObject;

namespace {

class HomeTurntableTest : public ScreensTest::ControllerRig {
 protected:
  void SetUp() override {
    ControllerRig::SetUp();
    Build();
    Engine::SceneManager::LoadScene("Home Scene");
    Frames(2);
    spin_ = GameObject::FindObjectOfType<HomeTurntable>();
    ASSERT_NE(spin_, nullptr);
    hand_ = spin_->m_HomeModel->GetGameObject()->GetComponentInChildren<HandHome>();
    ASSERT_NE(hand_, nullptr);
    hand_->isRotation = false;  // Only the finger turns it here.
  }
  float HandYaw() const { return hand_->GetTransform()->GetEulerAngles().y; }
  float TableYaw() const { return spin_->turntable->GetEulerAngles().y; }
  void Drag(Engine::Vector2 from, float dx) {
    Engine::Input::InjectMouseButton(0, true, from);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
      Engine::Input::InjectMouseMove({from.x + dx * i / 10.0f, from.y});
      Frames(1);
    }
    Engine::Input::InjectMouseButton(0, false, {from.x + dx, from.y});
    Frames(2);
  }
  HomeTurntable* spin_ = nullptr;
  HandHome* hand_ = nullptr;
};

TEST_F(HomeTurntableTest, ADragAcrossTheWorkshopTurnsTheHandAndItsStandWithAClick) {
  const float hand = HandYaw(), table = TableYaw();
  Drag({300, 1100}, 200);  // The middle of the screen: the workshop, no button.
  const float turned = Engine::Mathf::DeltaAngle(hand, HandYaw());
  EXPECT_NEAR(turned, -200 * spin_->degreesPerPixel, 0.5f);
  EXPECT_NEAR(Engine::Mathf::DeltaAngle(table, TableYaw()), turned, 0.5f);
  EXPECT_TRUE(spin_->ratchet->played) << "a click as the spin began";
  EXPECT_EQ(spin_->ratchet->audioSource.Get(),
            GameObject::FindObjectOfType<AudioManager>()->m_AudioSource.Get())
      << "through the game's sound source";
}

TEST_F(HomeTurntableTest, ADragStartedOnAButtonTurnsNothing) {
  const float hand = HandYaw();
  ASSERT_FALSE(spin_->ratchet->played);
  Engine::Vector2 play;
  GameObject* button = GameObject::Find("OnClickBtnStartFight");
  ASSERT_NE(button, nullptr);
  Engine::Vector3 c[4];
  static_cast<Engine::RectTransform*>(button->GetTransform())->GetWorldCorners(c);
  play = {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  Drag(play, 200);
  EXPECT_NEAR(Engine::Mathf::DeltaAngle(hand, HandYaw()), 0.0f, 1e-3f);
  EXPECT_FALSE(spin_->ratchet->played);
}

}  // namespace
