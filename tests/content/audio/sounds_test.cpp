// The synthesised sound effects: well-formed clips, no clicks at the ends, and the right character.
#include "content/audio/sounds.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace Content::Sounds;

namespace {

float CrossingsPerSecond(const Engine::AudioClip& clip) {
  const auto& s = clip.Samples();
  int crossings = 0;
  for (size_t i = 1; i < s.size(); ++i)
    crossings += (s[i - 1] < 0) != (s[i] < 0);
  return static_cast<float>(crossings) / clip.Length();
}

TEST(SoundsTest, EveryEffectIsANormalisedClipThatStartsAndEndsInSilence) {
  auto all = MakeAll();
  ASSERT_EQ(all.size(), static_cast<size_t>(kEffectCount));
  for (int i = 0; i < kEffectCount; ++i) {
    const Engine::AudioClip& clip = *all[i];
    SCOPED_TRACE(clip.GetName());
    EXPECT_EQ(clip.GetName(), EffectName(static_cast<Effect>(i)));
    EXPECT_EQ(clip.SampleRate(), kSampleRate);
    EXPECT_GT(clip.Length(), 0.03f);
    EXPECT_LT(clip.Length(), 2.0f);
    int peak = 0;
    for (int16_t x : clip.Samples())
      peak = std::max(peak, std::abs(static_cast<int>(x)));
    EXPECT_NEAR(peak, 0.8 * 32767, 2) << "loudest sample at -2 dB, never clipped";
    EXPECT_LT(std::abs(clip.Samples().front()), 200);
    EXPECT_LT(std::abs(clip.Samples().back()), 200);
    EXPECT_EQ(Make(static_cast<Effect>(i))->Samples(), clip.Samples())
        << "the same clip every time";
  }
}

TEST(SoundsTest, ChimesAreBrightWhooshesAreLowAndCriesDifferByVoice) {
  EXPECT_GT(CrossingsPerSecond(*Make(Effect::Coin)), 2000.0f);
  EXPECT_LT(CrossingsPerSecond(*Make(Effect::SlowMotion)), 1200.0f);
  EXPECT_GT(Make(Effect::SlowMotion)->Length(), 1.0f);
  EXPECT_LT(Make(Effect::ClickButton)->Length(), 0.1f);

  auto a = MakeCry(0), b = MakeCry(1);
  EXPECT_NE(a->Samples(), b->Samples());
  EXPECT_EQ(MakeCry(1)->Samples(), b->Samples());
  EXPECT_GT(a->Length(), 0.5f);
}

}  // namespace
