// The overlap test under triggers and contacts, pair by pair, at touching distance and just apart.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/physics_internal.hpp"

using namespace Engine;
using detail::ConvexShape;

namespace {

ConvexShape Sphere(Vector3 c, float r) {
  ConvexShape s;
  s.kind = ConvexShape::Kind::Sphere;
  s.a = c;
  s.radius = r;
  return s;
}

ConvexShape Capsule(Vector3 a, Vector3 b, float r) {
  ConvexShape s;
  s.kind = ConvexShape::Kind::Capsule;
  s.a = a;
  s.b = b;
  s.radius = r;
  return s;
}

// A unit cube (half size 0.5) at `c`, turned `yaw` degrees about y.
ConvexShape Box(Vector3 c, float yaw = 0.0f, Vector3 half = {0.5f, 0.5f, 0.5f}) {
  ConvexShape s;
  s.kind = ConvexShape::Kind::Box;
  s.a = c;
  Quaternion q = Quaternion::Euler(0, yaw, 0);
  s.axes[0] = q * Vector3(half.x, 0, 0);
  s.axes[1] = q * Vector3(0, half.y, 0);
  s.axes[2] = q * Vector3(0, 0, half.z);
  return s;
}

ConvexShape Triangle(Vector3 a, Vector3 b, Vector3 c) {
  ConvexShape s;
  s.kind = ConvexShape::Kind::Triangle;
  s.a = a;
  s.b = b;
  s.c = c;
  return s;
}

TEST(OverlapTest, PairsOfEveryKindTouchOrNot) {
  const float k = 0.70710678f;  // Half the diagonal of a unit square.
  struct Case {
    const char* what;
    ConvexShape x, y;
    bool overlap;
  };
  const Case cases[] = {
      {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false},
      {"spheres overlapping", Sphere({0, 0, 0}, 1), Sphere({1.99f, 0, 0}, 1), true},
      {"same centre", Sphere({0, 0, 0}, 1), Sphere({0, 0, 0}, 0.5f), true},
      {"boxes face to face", Box({0, 0, 0}), Box({0.99f, 0, 0}), true},
      {"boxes apart", Box({0, 0, 0}), Box({1.01f, 0, 0}), false},
      // A cube turned 45 degrees reaches half a diagonal (k) from its centre.
      {"turned box corner short of a face", Box({0, 0, 0}), Box({0.5f + k + 0.01f, 0, 0}, 45),
       false},
      {"turned box corner into a face", Box({0, 0, 0}), Box({0.5f + k - 0.05f, 0, 0}, 45), true},
      // Turned alike and offset along their diagonal, they meet face to face at 1 apart.
      {"turned boxes face to face", Box({0, 0, 0}, 45), Box({0.7f, 0, 0.7f}, 45), true},
      {"turned boxes apart", Box({0, 0, 0}, 45), Box({0.72f, 0, 0.72f}, 45), false},
      {"capsules crossing", Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
       Capsule({0, -1, 0.3f}, {0, 1, 0.3f}, 0.2f), true},
      {"capsules passing", Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
       Capsule({0, -1, 0.45f}, {0, 1, 0.45f}, 0.2f), false},
      {"parallel capsules", Capsule({0, 0, 0}, {0, 2, 0}, 0.5f),
       Capsule({0.9f, 1, 0}, {0.9f, 3, 0}, 0.5f), true},
      {"capsule end on a box", Capsule({0, 0.6f, 0}, {0, 2, 0}, 0.2f), Box({0, 0, 0}), true},
      {"capsule end above a box", Capsule({0, 0.75f, 0}, {0, 2, 0}, 0.2f), Box({0, 0, 0}), false},
      {"sphere on a triangle", Sphere({0.2f, 0.1f, 0.2f}, 0.15f),
       Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), true},
      {"sphere beside a triangle", Sphere({0.8f, 0.1f, 0.8f}, 0.15f),
       Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), false},
      {"box through a triangle", Box({0.3f, 0, 0.3f}), Triangle({0, 0, 0}, {0, 0, 1}, {1, 0, 0}),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(detail::Overlap(c.x, c.y, 0.0f), c.overlap);
    EXPECT_EQ(detail::Overlap(c.y, c.x, 0.0f), c.overlap);
  }
  // A margin makes shapes just apart count as touching.
  EXPECT_TRUE(detail::Overlap(Box({0, 0, 0}), Box({1.005f, 0, 0}), 0.01f));
  EXPECT_FALSE(detail::Overlap(Box({0, 0, 0}), Box({1.02f, 0, 0}), 0.01f));
}

}  // namespace
