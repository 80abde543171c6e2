// Colour gradients: blending between neighbouring keys, held beyond the ends, keys in any order.
#include "engine/math/gradient.hpp"

#include <gtest/gtest.h>

using namespace Engine;

namespace {

TEST(GradientTest, BlendsBetweenNeighbouringKeysAndHoldsTheEnds) {
  // Given out of order: red at 0.2, green at 0.6, blue at 1; alpha from 1 to 0.
  const Gradient g({{Color::Blue(), 1.0f}, {Color::Red(), 0.2f}, {Color::Green(), 0.6f}},
                   {{0.0f, 1.0f}, {1.0f, 0.0f}});
  struct Case {
    float t;
    Color expected;
  } cases[] = {
      {-1.0f, Color(1, 0, 0, 1)},   {0.0f, Color(1, 0, 0, 1)},
      {0.2f, Color(1, 0, 0, 0.8f)}, {0.4f, Color(0.5f, 0.5f, 0, 0.6f)},
      {0.6f, Color(0, 1, 0, 0.4f)}, {0.8f, Color(0, 0.5f, 0.5f, 0.2f)},
      {1.0f, Color(0, 0, 1, 0)},    {2.0f, Color(0, 0, 1, 0)},
  };
  for (const Case& c : cases) {
    const Color got = g.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
    EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
  }
  EXPECT_EQ(Gradient().Evaluate(0.5f), Color::White()) << "no keys: white";
  EXPECT_EQ(Gradient({{Color::Red(), 0.5f}}).Evaluate(0.9f), Color::Red()) << "one key: flat";
}

}  // namespace
