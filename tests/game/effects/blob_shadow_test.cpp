// The blob shadow: a quad on the ground under its caster, fainter and smaller the higher the
// caster is, gone past its fade height, never on a human, and away with its caster.
#include "game/effects/blob_shadow.hpp"

#include <gtest/gtest.h>

#include "engine/core/game_object.hpp"
#include "engine/physics/physics.hpp"
#include "game/level/human.hpp"
#include "tests/support/world_fixture.hpp"

using Engine::GameObject;
using Engine::Vector3;

namespace {

class BlobShadowTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<Engine::BoxCollider>()->SetSize({20, 1, 20});
    caster_ = GameObject::Create("Caster");
    shadow_ = caster_->AddComponent<Velora::BlobShadow>();
    shadow_->fadeHeight = 4.0f;
  }
  void At(const Vector3& p) {
    caster_->GetTransform()->SetPosition(p);
    Frames(1);
  }
  GameObject* caster_ = nullptr;
  Velora::BlobShadow* shadow_ = nullptr;
};

TEST_F(BlobShadowTest, LiesUnderTheCasterAndFadesAndShrinksWithHeight) {
  At({1, 0, 2});
  ASSERT_NE(shadow_->Quad(), nullptr);
  EXPECT_TRUE(shadow_->Quad()->ActiveSelf());
  const Vector3 quad = shadow_->Quad()->GetTransform()->GetPosition();
  EXPECT_NEAR(quad.x, 1.0f, 1e-4f);
  EXPECT_NEAR(quad.y, Velora::BlobShadow::kLift, 1e-4f) << "just above the ground";
  EXPECT_NEAR(quad.z, 2.0f, 1e-4f);
  EXPECT_NEAR(shadow_->Strength(), shadow_->opacity, 1e-4f);
  const float wide = shadow_->Quad()->GetTransform()->GetLocalScale().x;

  At({1, 2, 2});
  EXPECT_NEAR(shadow_->Strength(), shadow_->opacity * 0.5f, 1e-4f);
  EXPECT_LT(shadow_->Quad()->GetTransform()->GetLocalScale().x, wide);
  EXPECT_NEAR(shadow_->Quad()->GetTransform()->GetPosition().y, Velora::BlobShadow::kLift, 1e-4f)
      << "still on the ground";

  At({1, 4.5f, 2});
  EXPECT_FALSE(shadow_->Quad()->ActiveSelf()) << "past the fade height";
  At({30, 0, 0});
  EXPECT_FALSE(shadow_->Quad()->ActiveSelf()) << "no ground below";
}

TEST_F(BlobShadowTest, FallsThroughAHumanToTheGroundAndGoesWithItsCaster) {
  GameObject* human = GameObject::Create("Human");
  human->AddComponent<Velora::Human>();
  human->GetTransform()->SetPosition({0, 0.5f, 0});
  human->AddComponent<Engine::BoxCollider>()->SetSize({1, 1, 1});
  At({0, 1.5f, 0});
  ASSERT_TRUE(shadow_->Quad()->ActiveSelf());
  EXPECT_NEAR(shadow_->GroundPoint().y, 0.0f, 1e-4f) << "on the ground, not on the human";

  caster_->SetActive(false);
  Frames(1);
  EXPECT_FALSE(shadow_->Quad()->ActiveSelf());
  Engine::Ref<GameObject> quad = shadow_->Quad();
  Engine::Object::Destroy(caster_);
  Frames(1);
  EXPECT_FALSE(quad) << "the quad goes with its caster";
}

}  // namespace
