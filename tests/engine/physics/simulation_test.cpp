// The fixed step: trigger and contact messages in order, their end on disable and destruction,
// and bodies that fall and come to rest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

std::vector<std::string>* g_events = nullptr;

// Writes "<own object> <message> <other object>" for every message it gets.
class Recorder : public Behaviour, public ITriggerHandler, public ICollisionHandler {
 public:
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }
  void OnCollisionEnter(const Collision& c) override { Note("hit", *c.collider); }
  void OnCollisionStay(const Collision& c) override { Note("touch", *c.collider); }
  void OnCollisionExit(const Collision& c) override { Note("leave", *c.collider); }

 private:
  void Note(const char* what, const Collider& other) {
    if (g_events != nullptr) g_events->push_back(GetName() + " " + what + " " + other.GetName());
  }
};

class SimulationTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Time::SetFixedDeltaTime(1.0f / 60.0f);  // One step a frame.
    g_events = &events_;
  }
  void TearDown() override {
    g_events = nullptr;
    WorldTest::TearDown();
  }
  // Runs one frame and returns what it reported.
  std::vector<std::string> Step() {
    events_.clear();
    Frames(1);
    return events_;
  }
  GameObject* Wall(const char* name = "Wall") {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<BoxCollider>();
    go->AddComponent<Recorder>();
    return go;
  }
  GameObject* Probe() {
    GameObject* go = GameObject::Create("Probe");
    go->GetTransform()->SetPosition({-3, 0, 0});
    go->AddComponent<Rigidbody>()->SetKinematic(true);
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(0.25f);
    s->SetTrigger(true);
    go->AddComponent<Recorder>();
    return go;
  }
  using Events = std::vector<std::string>;
  std::vector<std::string> events_;
};

TEST_F(SimulationTest, TriggersEnterOnceStayWhileTouchingAndExitWhenApart) {
  Wall();
  GameObject* probe = Probe();
  EXPECT_EQ(Step(), Events{});
  probe->GetTransform()->SetPosition({-0.7f, 0, 0});
  EXPECT_EQ(Step(), (Events{"Probe enter Wall", "Wall enter Probe"}));
  probe->GetTransform()->SetPosition({0, 0, 0});
  EXPECT_EQ(Step(), (Events{"Probe stay Wall", "Wall stay Probe"}));
  EXPECT_EQ(Step(), (Events{"Probe stay Wall", "Wall stay Probe"}));
  probe->GetTransform()->SetPosition({0.8f, 0, 0});
  EXPECT_EQ(Step(), (Events{"Probe exit Wall", "Wall exit Probe"}));
  EXPECT_EQ(Step(), Events{});
}

TEST_F(SimulationTest, ADestroyedColliderEndsItsPairsOnceAndDisablingEndsThemAtOnce) {
  GameObject* wall = Wall();
  GameObject* probe = Probe();
  probe->GetTransform()->SetPosition({0, 0, 0});
  EXPECT_EQ(Step(), (Events{"Probe enter Wall", "Wall enter Probe"}));
  // Destroyed during the frame: no more stays for it, and the exit arrives when the wall goes
  // at the end of the frame (its own recorder is already being destroyed).
  Object::Destroy(wall);
  EXPECT_EQ(Step(), (Events{"Probe exit Wall"}));
  EXPECT_EQ(Step(), Events{});

  Wall("Second");
  EXPECT_EQ(Step(), (Events{"Probe enter Second", "Second enter Probe"}));
  events_.clear();
  auto* sphere = probe->GetComponent<SphereCollider>();
  sphere->SetEnabled(false);
  EXPECT_EQ(events_, (Events{"Probe exit Second", "Second exit Probe"}));
  EXPECT_EQ(Step(), Events{});
  sphere->SetEnabled(true);
  EXPECT_EQ(Step(), (Events{"Probe enter Second", "Second enter Probe"}));
  events_.clear();
  probe->SetActive(false);
  EXPECT_EQ(events_, (Events{"Second exit Probe"}));  // The probe's own recorder is inactive.
}

TEST_F(SimulationTest, PairsNeedABodyAndReachTheBodysObject) {
  GameObject* a = Wall("A");
  GameObject* b = Wall("B");
  b->GetComponent<BoxCollider>()->SetTrigger(true);
  EXPECT_EQ(Step(), Events{});  // Two colliders without a body never pair.

  // A collider on a child belongs to the body on its parent; both objects hear of it.
  Object::Destroy(b);
  Frames(1);
  GameObject* body = GameObject::Create("Body");
  body->AddComponent<Rigidbody>()->SetKinematic(true);
  body->AddComponent<Recorder>();
  GameObject* hand = GameObject::Create("Hand", body->GetTransform());
  hand->AddComponent<SphereCollider>()->SetTrigger(true);
  hand->AddComponent<Recorder>();
  EXPECT_EQ(Step(), (Events{"Hand enter A", "Body enter A", "A enter Hand"}));
  EXPECT_NE(a, nullptr);
}

TEST_F(SimulationTest, AHandlerDisablingTheOtherColliderStopsItsEnter) {
  class Disabler : public Behaviour, public ITriggerHandler {
   public:
    void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
  };
  Wall();
  GameObject* probe = Probe();
  probe->AddComponent<Disabler>();
  probe->GetTransform()->SetPosition({0, 0, 0});
  // The probe hears first and disables the wall, which ends the pair: the wall gets no enter.
  EXPECT_EQ(Step(), (Events{"Probe enter Wall", "Probe exit Wall", "Wall exit Probe"}));
}

TEST_F(SimulationTest, ABodyFallsAndRestsOnTheGroundWithOneContact) {
  GameObject* ground = GameObject::Create("Ground");
  ground->GetTransform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
  ground->AddComponent<Recorder>();
  GameObject* crate = GameObject::Create("Crate");
  crate->GetTransform()->SetPosition({0, 5, 0});
  auto* body = crate->AddComponent<Rigidbody>();
  crate->AddComponent<BoxCollider>();
  crate->AddComponent<Recorder>();

  events_.clear();
  Seconds(2);
  EXPECT_NEAR(crate->GetTransform()->GetPosition().y, 0.5f, 1e-3f);
  EXPECT_TRUE(body->IsGrounded());
  EXPECT_NEAR(body->GetVelocity().y, 0.0f, 1e-6f);
  auto count = [&](const std::string& e) { return std::count(events_.begin(), events_.end(), e); };
  EXPECT_EQ(count("Crate hit Ground"), 1);
  EXPECT_EQ(count("Ground hit Crate"), 1);
  EXPECT_GT(count("Crate touch Ground"), 60);
  EXPECT_EQ(count("Crate leave Ground"), 0);

  // Lifted off, it leaves the ground, then falls back and lands again.
  crate->GetTransform()->SetPosition({0, 3, 0});
  EXPECT_EQ(Step(), (Events{"Crate leave Ground", "Ground leave Crate"}));
  events_.clear();
  Seconds(1.5f);
  EXPECT_EQ(count("Crate hit Ground"), 1);
  EXPECT_NEAR(crate->GetTransform()->GetPosition().y, 0.5f, 1e-3f);
}

TEST_F(SimulationTest, BodiesFollowTheirKindGravityAndVelocity) {
  GameObject* plane = GameObject::Create("Floor");
  plane->AddComponent<MeshCollider>()->SetSharedMesh(Mesh::CreatePlane(20, 4));

  // A limp human lying on its side drops onto a mesh floor and slides to a stop.
  GameObject* human = GameObject::Create("Human");
  human->GetTransform()->SetPosition({0, 4, 0});
  human->GetTransform()->SetEulerAngles({0, 0, 90});
  auto* limp = human->AddComponent<Rigidbody>();
  human->AddComponent<CapsuleCollider>();  // Radius 0.5, height 2.
  limp->SetVelocity({3, 0, 0});

  GameObject* held = GameObject::Create("Held");
  held->GetTransform()->SetPosition({5, 4, 0});
  held->AddComponent<Rigidbody>()->SetKinematic(true);
  held->AddComponent<SphereCollider>();

  // A bullet: no gravity, a trigger, keeps its speed and passes through what it touches.
  GameObject* bullet = GameObject::Create("Bullet");
  bullet->GetTransform()->SetPosition({-5, 0.2f, 0});
  auto* shot = bullet->AddComponent<Rigidbody>();
  shot->SetUseGravity(false);
  shot->SetVelocity({10, 0, 0});
  bullet->AddComponent<SphereCollider>()->SetTrigger(true);

  // It falls for about 0.84 s, drifting 2.5 units, then stops within a few tenths of a second.
  Seconds(2);
  Vector3 lying = human->GetTransform()->GetPosition();
  EXPECT_NEAR(lying.y, 0.5f, 1e-3f);
  EXPECT_GT(lying.x, 2.4f);
  EXPECT_LT(lying.x, 3.5f);
  EXPECT_NEAR(limp->GetVelocity().Magnitude(), 0.0f, 1e-2f);
  EXPECT_EQ(held->GetTransform()->GetPosition(), Vector3(5, 4, 0));
  EXPECT_NEAR(bullet->GetTransform()->GetPosition().x, 15.0f, 0.05f);
  EXPECT_NEAR(bullet->GetTransform()->GetPosition().y, 0.2f, 1e-5f);

  // Made non-kinematic, the held one drops too; with gravity turned off it floats.
  held->GetComponent<Rigidbody>()->SetKinematic(false);
  Physics::SetGravity({0, 0, 0});
  Seconds(0.5f);
  EXPECT_EQ(held->GetTransform()->GetPosition(), Vector3(5, 4, 0));
  Physics::SetGravity({0, -9.81f, 0});
  Seconds(2);
  EXPECT_NEAR(held->GetTransform()->GetPosition().y, 0.5f, 1e-3f);
}

TEST_F(SimulationTest, ForcesAndDragChangeVelocity) {
  GameObject* go = GameObject::Create("Mass");
  auto* body = go->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetMass(2);
  body->AddForce({4, 0, 0}, ForceMode::Impulse);
  EXPECT_EQ(body->GetVelocity(), Vector3(2, 0, 0));
  body->AddForce({1, 0, 0}, ForceMode::VelocityChange);
  EXPECT_EQ(body->GetVelocity(), Vector3(3, 0, 0));
  body->AddForce({2 * 60.0f, 0, 0}, ForceMode::Force);  // Over one step of 1/60 s.
  EXPECT_EQ(body->GetVelocity(), Vector3(4, 0, 0));
  body->SetDrag(5);
  Seconds(1);
  EXPECT_LT(body->GetVelocity().x, 0.1f);
  EXPECT_GT(go->GetTransform()->GetPosition().x, 0.5f);
}

}  // namespace
