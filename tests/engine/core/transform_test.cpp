// Transforms: world and local poses, reparenting, sibling order and lookups.
#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = TestSupport::WorldTest;

TEST_F(TransformTest, ChildWorldPoseComposesWithItsParent) {
  Transform* p = GameObject::Create("P")->GetTransform();
  Transform* c = GameObject::Create("C", p)->GetTransform();
  p->SetPosition({10, 0, 0});
  p->SetEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  c->SetLocalPosition({0, 0, 1});
  ExpectVec(c->GetPosition(), {12, 0, 0});
  ExpectVec(c->Forward(), Vector3::Right());
  ExpectVec(c->GetLossyScale(), {2, 2, 2});
  ExpectVec(p->InverseTransformPoint(c->GetPosition()), {0, 0, 1});
  c->SetPosition({10, 0, -2});
  ExpectVec(c->GetLocalPosition(), {1, 0, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  Transform* p = GameObject::Create("P")->GetTransform();
  p->SetPosition({5, 5, 5});
  p->SetEulerAngles({0, 45, 0});
  Transform* a = GameObject::Create("A")->GetTransform();
  a->SetPosition({1, 2, 3});
  a->SetParent(p, true);
  ExpectVec(a->GetPosition(), {1, 2, 3});
  Transform* b = GameObject::Create("B")->GetTransform();
  b->SetLocalPosition({1, 0, 0});
  b->SetParent(p, false);
  ExpectVec(b->GetLocalPosition(), {1, 0, 0});
  ExpectVec(b->GetPosition(), p->TransformPoint({1, 0, 0}));
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject* p = GameObject::Create("P");
  p->SetActive(false);
  GameObject* a = GameObject::Create("A");
  a->GetTransform()->SetParent(p->GetTransform());
  EXPECT_FALSE(a->ActiveInHierarchy());
  a->GetTransform()->SetParent(nullptr);
  EXPECT_TRUE(a->ActiveInHierarchy());
}

TEST_F(TransformTest, CyclesAreRefused) {
  LogCapture capture;
  Transform* p = GameObject::Create("P")->GetTransform();
  Transform* c = GameObject::Create("C", p)->GetTransform();
  p->SetParent(c);
  EXPECT_EQ(p->GetParent(), nullptr);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "descendants"));
}

TEST_F(TransformTest, SiblingOrderAndPathLookups) {
  Transform* p = GameObject::Create("P")->GetTransform();
  Transform* a = GameObject::Create("A", p)->GetTransform();
  Transform* b = GameObject::Create("B", p)->GetTransform();
  Transform* c = GameObject::Create("C", p)->GetTransform();
  GameObject::Create("Deep", b);
  EXPECT_EQ(c->GetSiblingIndex(), 2);
  c->SetAsFirstSibling();
  EXPECT_EQ(p->GetChild(0), c);
  EXPECT_EQ(p->GetChild(1), a);
  a->SetAsLastSibling();
  EXPECT_EQ(p->GetChild(2), a);
  EXPECT_EQ(p->Find("B/Deep")->GetName(), "Deep");
  EXPECT_EQ(p->Find("Deep"), nullptr);
  EXPECT_EQ(p->FindDeep("Deep")->GetName(), "Deep");
  EXPECT_EQ(p->Find("B/Deep")->GetGameObject()->GetPath(), "P/B/Deep");
}

TEST_F(TransformTest, LookAtAndRotateAround) {
  Transform* t = GameObject::Create("T")->GetTransform();
  t->LookAt(Vector3(0, 0, -5));
  ExpectVec(t->Forward(), Vector3::Back());
  t->SetPosition({1, 0, 0});
  t->RotateAround(Vector3::Zero(), Vector3::Up(), 90);
  ExpectVec(t->GetPosition(), {0, 0, -1});
}

TEST_F(TransformTest, VersionChangesWhenAnAncestorMoves) {
  Transform* p = GameObject::Create("P")->GetTransform();
  Transform* c = GameObject::Create("C", p)->GetTransform();
  uint64_t v = c->Version();
  p->SetPosition({1, 0, 0});
  EXPECT_NE(c->Version(), v);
}

}  // namespace
