// Math conventions: left-handed, y up, +z forward, Euler z then x then y, read back in 0..360.
#include <gtest/gtest.h>

#include "engine/math/math.hpp"

using namespace Engine;

namespace {

void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, YawingRightTurnsForwardIntoRightAndPitchingDownLooksDown) {
  ExpectVec(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
  ExpectVec(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
  ExpectVec(Quaternion::Euler(0, 0, 90) * Vector3::Right(), Vector3::Up());
}

TEST(Math, EulerAppliesZThenXThenY) {
  Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up()) *
                        Quaternion::AngleAxis(20, Vector3::Right()) *
                        Quaternion::AngleAxis(10, Vector3::Forward());
  EXPECT_TRUE(Quaternion::Euler(20, 30, 10) == composed);
}

struct EulerCase {
  Vector3 in;
  Vector3 readBack;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackInZeroTo360) {
  const EulerCase& c = GetParam();
  Vector3 e = Quaternion::Euler(c.in).EulerAngles();
  ExpectVec(e, c.readBack, 2e-3f);
  EXPECT_TRUE(Quaternion::Euler(e) == Quaternion::Euler(c.in));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EulerRoundTrip,
    ::testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}}, EulerCase{{10, 20, 30}, {10, 20, 30}},
                      EulerCase{{-10, 0, 0}, {350, 0, 0}}, EulerCase{{0, -90, 0}, {0, 270, 0}},
                      EulerCase{{30, 400, -45}, {30, 40, 315}}, EulerCase{{0, 180, 0}, {0, 180, 0}},
                      EulerCase{{45, 135, 200}, {45, 135, 200}},
                      EulerCase{{80, 10, 5}, {80, 10, 5}}));

TEST(Math, GimbalLockStillRoundTripsTheRotation) {
  Quaternion q = Quaternion::Euler(90, 30, 20);
  Vector3 e = q.EulerAngles();
  EXPECT_NEAR(e.x, 90, 1e-2f);
  EXPECT_TRUE(Quaternion::Euler(e) == q);
}

TEST(Math, LookRotationFacesTheDirectionWithUpKept) {
  Quaternion q = Quaternion::LookRotation(Vector3(1, 0, 1));
  ExpectVec(q * Vector3::Forward(), Vector3(1, 0, 1).Normalized());
  ExpectVec(q * Vector3::Up(), Vector3::Up());
  Quaternion down = Quaternion::LookRotation(Vector3::Down());
  ExpectVec(down * Vector3::Forward(), Vector3::Down());
}

TEST(Math, SlerpAndInverse) {
  Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
  EXPECT_TRUE(Quaternion::Inverse(b) * b == Quaternion::Identity());
}

TEST(Math, MatricesTransformAndInvert) {
  Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
  ExpectVec(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
  ExpectVec(m.Inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
  Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.3f, 100);
  // A camera looks down -z in view space: the near plane maps to depth -1, the far plane to +1.
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, -100}).z, 1.0f, 1e-4f);
}

TEST(Math, AngleHelpers) {
  EXPECT_FLOAT_EQ(Mathf::NormalizeAngle(-30), 330);
  EXPECT_FLOAT_EQ(Mathf::NormalizeAngle(720), 0);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
}

}  // namespace
