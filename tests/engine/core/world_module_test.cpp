// Per-world module state: made on first use, outlives every object, gone with its world.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

struct Counter : WorldModule {
  static int alive;
  int registered = 0;
  Counter() { ++alive; }
  ~Counter() override { --alive; }
};
int Counter::alive = 0;

// Registers itself while enabled, as colliders and canvases do.
class Registrant : public Behaviour {
 public:
  void OnEnable() override { ++World::Get().GetModule<Counter>().registered; }
  void OnDisable() override { --World::Get().GetModule<Counter>().registered; }
};

TEST(WorldModuleTest, ModulesAreMadeOnFirstUseAndOutliveTheObjects) {
  {
    World world;
    EXPECT_EQ(world.FindModule<Counter>(), nullptr);
    GameObject::Create("A")->AddComponent<Registrant>();
    GameObject::Create("B")->AddComponent<Registrant>();
    ASSERT_NE(world.FindModule<Counter>(), nullptr);
    EXPECT_EQ(&world.GetModule<Counter>(), world.FindModule<Counter>());
    EXPECT_EQ(world.GetModule<Counter>().registered, 2);
    EXPECT_EQ(Counter::alive, 1);
    // Objects go first on teardown, and their OnDisable still finds the module.
  }
  EXPECT_EQ(Counter::alive, 0);
  World next;
  EXPECT_EQ(next.FindModule<Counter>(), nullptr);
}

TEST(TransformChangeCountTest, AnyPoseChangeMovesTheCount) {
  World world;
  Transform* t = GameObject::Create("T")->GetTransform();
  uint64_t before = Transform::ChangeCount();
  t->SetLocalPosition({1, 0, 0});
  EXPECT_GT(Transform::ChangeCount(), before);
  before = Transform::ChangeCount();
  t->GetPosition();
  EXPECT_EQ(Transform::ChangeCount(), before);
}

}  // namespace
