// The OpenAL backend on OpenAL's null output (no sound card needed): voices start, end and stop.
#include "engine/platform/openal_audio.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/log.hpp"

using namespace Engine;

namespace {

TEST(OpenALAudioTest, PlaysStopsAndEndsVoicesOnTheNullDevice) {
  ::setenv("ALSOFT_DRIVERS", "null", 1);
  LogCapture log;
  auto backend = Platform::CreateOpenALAudioBackend();
  if (!backend) GTEST_SKIP() << "OpenAL has no null output here";
  AudioClip shortClip("tick", 8000, std::vector<int16_t>(80, 1000));  // 10 ms
  AudioClip longClip("drone", 8000, std::vector<int16_t>(80000, 1000));

  const uint32_t tick = backend->Start(shortClip, 1.0f, false);
  const uint32_t drone = backend->Start(longClip, 0.5f, true);
  ASSERT_NE(tick, 0u);
  ASSERT_NE(drone, 0u);
  EXPECT_NE(tick, drone);
  EXPECT_TRUE(backend->IsPlaying(drone));

  for (int i = 0; i < 200 && backend->IsPlaying(tick); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    backend->Update(0.005f);
  }
  EXPECT_FALSE(backend->IsPlaying(tick)) << "a 10 ms clip ends by itself";
  EXPECT_TRUE(backend->IsPlaying(drone));
  backend->Stop(drone);
  EXPECT_FALSE(backend->IsPlaying(drone));

  const uint32_t again = backend->Start(longClip, 1.0f, false);
  backend->ReleaseClip(longClip.Id());
  EXPECT_FALSE(backend->IsPlaying(again)) << "releasing a clip stops its voices";
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
