// The local in-app review (request, thank-you, completion, misuse) and the logging vibration.
#include "engine/services/in_app_review.hpp"

#include <gtest/gtest.h>

#include "engine/core/core.hpp"
#include "engine/services/vibration.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine::Services;

namespace {

class LocalReviewTest : public TestSupport::WorldTest {};

TEST_F(LocalReviewTest, ARequestCompletesNextFrameAndItsLaunchShowsThanksUntilItCompletes) {
  LocalInAppReview review(LocalInAppReview::Settings{1.0f});
  auto request = review.RequestReviewFlow();
  EXPECT_FALSE(request->IsDone());
  Frames(1);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->GetError(), ReviewErrorCode::NoError);
  ASSERT_NE(request->GetResult(), nullptr);

  Engine::LogCapture log;
  auto launch = review.LaunchReviewFlow(request->GetResult());
  EXPECT_TRUE(log.Contains("thank-you shown"));
  Engine::GameObject* sheet = Engine::GameObject::Find("InAppReviewThanks");
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->IsKeptAcrossLoads());
  Seconds(0.9f);
  EXPECT_FALSE(launch->IsDone());
  Seconds(0.2f);
  EXPECT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->GetError(), ReviewErrorCode::NoError);
  EXPECT_EQ(Engine::GameObject::Find("InAppReviewThanks"), nullptr);
}

TEST_F(LocalReviewTest, ALaunchWithoutFreshInformationFailsAtOnce) {
  LocalInAppReview review;
  EXPECT_EQ(review.LaunchReviewFlow(nullptr)->GetError(), ReviewErrorCode::InvalidRequest);
  auto request = review.RequestReviewFlow();
  Frames(1);
  review.LaunchReviewFlow(request->GetResult());
  auto again = review.LaunchReviewFlow(request->GetResult());
  EXPECT_TRUE(again->IsDone());
  EXPECT_EQ(again->GetError(), ReviewErrorCode::InvalidRequest);
}

TEST(LocalVibrationTest, EachRequestIsALogLineOnADeviceWithoutAVibrator) {
  Engine::LogCapture log;
  LocalVibration v;
  EXPECT_FALSE(v.HasVibrator());
  v.Vibrate(50);
  v.Vibrate(20, 128);
  EXPECT_TRUE(log.Contains("Vibrate 50 ms at the default amplitude (no vibrator on this device)"));
  EXPECT_TRUE(log.Contains("Vibrate 20 ms at amplitude 128"));
}

}  // namespace
