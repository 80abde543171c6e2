// Screen settings: the safe area from insets or a fixed rectangle.
#include "engine/core/application.hpp"

#include <gtest/gtest.h>

namespace {

class SafeAreaTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Engine::Screen::SetSize(1080, 1920);
    Engine::Screen::ResetSafeArea();
  }
  static void ExpectArea(float x, float y, float w, float h) {
    const Engine::Rect a = Engine::Screen::SafeArea();
    EXPECT_EQ(a.x, x);
    EXPECT_EQ(a.y, y);
    EXPECT_EQ(a.width, w);
    EXPECT_EQ(a.height, h);
  }
};

TEST_F(SafeAreaTest, InsetsFollowTheScreensSizeAndAFixedRectangleDoesNot) {
  Engine::Screen::SetSize(1080, 2340);
  ExpectArea(0, 0, 1080, 2340);
  Engine::Screen::SetSafeAreaInsets(0, 132, 0, 102);
  ExpectArea(0, 102, 1080, 2106);
  Engine::Screen::SetSize(1170, 2532);
  ExpectArea(0, 102, 1170, 2298);
  Engine::Screen::SetSafeArea({10, 10, 100, 100});
  Engine::Screen::SetSize(540, 960);
  ExpectArea(10, 10, 100, 100);
  Engine::Screen::ResetSafeArea();
  ExpectArea(0, 0, 540, 960);
}

TEST_F(SafeAreaTest, InsetsLargerThanTheScreenLeaveAnEmptyAreaNotANegativeOne) {
  Engine::Screen::SetSize(100, 100);
  Engine::Screen::SetSafeAreaInsets(80, -5, 80, 200);
  const Engine::Rect a = Engine::Screen::SafeArea();
  EXPECT_EQ(a.width, 0.0f);
  EXPECT_EQ(a.height, 0.0f);
}

}  // namespace
