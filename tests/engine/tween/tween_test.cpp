// Tweens: easing curves, delays, loops, sequences, killing and targets.
#include <gtest/gtest.h>

#include "engine/tween/tween.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

using TweenTest = TestSupport::WorldTest;

// Advances tweens as the frame runner does: `seconds` in steps of 1/60.
void Advance(float seconds, float timeScale = 1.0f) {
  const float dt = 1.0f / 60.0f;
  int steps = static_cast<int>(std::lround(seconds / dt));
  for (int i = 0; i < steps; ++i)
    Tweens::Update(dt * timeScale, dt);
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    auto ease = static_cast<Ease>(e);
    EXPECT_NEAR(EvaluateEase(ease, 0.0f), 0.0f, 1e-5f) << EaseName(ease);
    EXPECT_NEAR(EvaluateEase(ease, 1.0f), 1.0f, 1e-5f) << EaseName(ease);
  }
}

struct MidPoint {
  Ease ease;
  float t;
  float value;
};

class EasingMidPoints : public ::testing::TestWithParam<MidPoint> {};

TEST_P(EasingMidPoints, MatchTheStandardCurves) {
  const MidPoint& m = GetParam();
  EXPECT_NEAR(EvaluateEase(m.ease, m.t), m.value, 1e-4f) << EaseName(m.ease);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EasingMidPoints,
    ::testing::Values(
        MidPoint{Ease::Linear, 0.5f, 0.5f}, MidPoint{Ease::Unset, 0.5f, 0.75f},
        MidPoint{Ease::InQuad, 0.5f, 0.25f}, MidPoint{Ease::OutQuad, 0.5f, 0.75f},
        MidPoint{Ease::InOutQuad, 0.25f, 0.125f}, MidPoint{Ease::InCubic, 0.5f, 0.125f},
        MidPoint{Ease::OutCubic, 0.5f, 0.875f}, MidPoint{Ease::InOutCubic, 0.75f, 0.9375f},
        MidPoint{Ease::InQuint, 0.5f, 0.03125f}, MidPoint{Ease::OutQuint, 0.5f, 0.96875f},
        MidPoint{Ease::InSine, 0.5f, 0.2928932f}, MidPoint{Ease::OutSine, 0.5f, 0.7071068f},
        MidPoint{Ease::InOutSine, 0.5f, 0.5f}, MidPoint{Ease::InBack, 0.5f, -0.0876975f},
        MidPoint{Ease::OutBack, 0.5f, 1.0876975f}, MidPoint{Ease::OutBounce, 0.5f, 0.765625f}));

TEST_F(TweenTest, ReachesTheEndExactlyAndCompletesOnce) {
  float v = 0.0f;
  int completes = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
      .SetEase(Ease::Linear)
      .OnComplete([&] { ++completes; });
  Advance(0.5f);
  EXPECT_NEAR(v, 5.0f, 1e-3f);
  Advance(1.0f);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TheDefaultEaseIsOutQuadAndTheStartIsReadWhenTheDelayEnds) {
  float v = 0.0f;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetDelay(0.5f);
  Advance(0.25f);
  v = 0.5f;  // Changed during the delay: the tween starts from here.
  Advance(0.25f + 0.5f);
  EXPECT_NEAR(v, 0.5f + 0.5f * 0.75f, 1e-3f);
}

TEST_F(TweenTest, YoyoComesBackAndRestartJumps) {
  float yoyo = 0.0f, restart = 0.0f;
  Tweens::To([&] { return yoyo; }, [&](float x) { yoyo = x; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo);
  Tweens::To([&] { return restart; }, [&](float x) { restart = x; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Restart);
  Advance(1.5f);
  EXPECT_NEAR(yoyo, 0.5f, 1e-3f);
  EXPECT_NEAR(restart, 0.5f, 1e-3f);
  Advance(0.25f);
  EXPECT_NEAR(yoyo, 0.25f, 1e-3f);
  EXPECT_NEAR(restart, 0.75f, 1e-3f);
  Advance(1.0f);
  EXPECT_FLOAT_EQ(yoyo, 0.0f);
  EXPECT_FLOAT_EQ(restart, 1.0f);
}

TEST_F(TweenTest, ForeverLoopsKeepRunning) {
  float v = 0.0f;
  Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                .SetLoops(-1, LoopType::Yoyo);
  Advance(10.0f);
  EXPECT_TRUE(t.IsActive());
}

TEST_F(TweenTest, SequencesAppendJoinIntervalsAndCallbacksInTimelineOrder) {
  std::vector<std::string> log;
  float a = 0.0f, b = 0.0f;
  Sequence seq = Tweens::CreateSequence();
  seq.Append(
         Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Join(
          Tweens::To([&] { return b; }, [&](float x) { b = x; }, 2.0f, 0.25f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("callback"); })
      .OnComplete([&] { log.push_back("complete"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
  Advance(0.25f);
  EXPECT_NEAR(a, 0.5f, 1e-3f);
  EXPECT_NEAR(b, 2.0f, 1e-3f);
  Advance(0.5f);
  EXPECT_FLOAT_EQ(a, 1.0f);
  EXPECT_TRUE(log.empty());
  Advance(0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"callback", "complete"}));
}

TEST_F(TweenTest, AScaleThenBackSequenceOnRealTime) {
  float s = 1.0f;
  Sequence seq = Tweens::CreateSequence();
  seq.Append(Tweens::To([&] { return s; }, [&](float x) { s = x; }, 0.9f, 0.1f))
      .Append(Tweens::To([&] { return s; }, [&](float x) { s = x; }, 1.0f, 0.1f))
      .SetUnscaled(true);
  Advance(0.1f, 0.0f);  // Game time stopped, real time runs.
  EXPECT_NEAR(s, 0.9f, 1e-4f);
  Advance(0.15f, 0.0f);
  EXPECT_FLOAT_EQ(s, 1.0f);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndSkipsTheCompletion) {
  float v = 0.0f;
  bool completed = false, killed = false;
  Tween t = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                .SetEase(Ease::Linear)
                .OnComplete([&] { completed = true; })
                .OnKill([&] { killed = true; });
  Advance(0.5f);
  t.Kill();
  Advance(1.0f);
  EXPECT_NEAR(v, 0.5f, 1e-3f);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(killed);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillByTargetWithCompletionJumpsToTheEndAndRunsTheCompletion) {
  GameObject* go = GameObject::Create("Target");
  float v = 0.0f, other = 0.0f;
  int completed = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetTarget(go).OnComplete([&] {
    ++completed;
  });
  Tweens::To([&] { return other; }, [&](float x) { other = x; }, 1.0f, 1.0f);
  Advance(0.2f);
  EXPECT_EQ(Tweens::Kill(go, true), 1);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Tweens::KillAll(true);
  EXPECT_FLOAT_EQ(other, 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenWhoseTargetWasDestroyedIsKilledWithoutTouchingIt) {
  GameObject* go = GameObject::Create("Target");
  int sets = 0;
  bool completed = false;
  Tween t = Tweens::To([] { return 0.0f; }, [&](float) { ++sets; }, 1.0f, 1.0f)
                .SetTarget(go)
                .OnComplete([&] { completed = true; });
  Advance(0.1f);
  int before = sets;
  Object::Destroy(go);
  Advance(0.1f);
  EXPECT_EQ(sets, before);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, TweensCreatedInACallbackStartOnTheNextUpdate) {
  float v = 0.0f, w = 0.0f;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.0f).OnComplete([&] {
    Tweens::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  });
  Tweens::Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_FLOAT_EQ(w, 0.0f);
  Tweens::Update(0.5f, 0.5f);
  EXPECT_NEAR(w, 0.5f, 1e-4f);
}

TEST_F(TweenTest, ACompletionThatMakesManyTweensStillReadsItsOwnCapturesAfterwards) {
  // A button's completion that flies a shower of coins: the slots it adds must not move the
  // completion running them. Its captures are small enough to be kept inside the callback.
  float v = 0.0f;
  int out[2] = {0, 0};  // What the completion read, and the tweens it made.
  struct Small {
    int* out;
    int value;
  } capture{out, 42};
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.05f).OnComplete([capture] {
    for (int i = 0; i < 4096; ++i, ++capture.out[1])
      Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, 1.0f);
    capture.out[0] = capture.value;
  });
  Tweens::Update(0.1f, 0.1f);
  EXPECT_EQ(out[1], 4096);
  EXPECT_EQ(out[0], 42);
}

TEST_F(TweenTest, ValueTweenAndTransformShortcuts) {
  float seen = -1.0f;
  Tweens::Value(0.0f, 1.0f, 1.0f, [&](float x) { seen = x; }).SetEase(Ease::Linear);
  Transform* t = GameObject::Create("T")->GetTransform();
  TweenShortcuts::LocalMove(t, {0, 0, -6}, 1.5f).SetEase(Ease::InOutCubic);
  TweenShortcuts::Rotate(t, {30, 90, 0}, 1.0f);
  Advance(0.5f);
  EXPECT_NEAR(seen, 0.5f, 1e-3f);
  Advance(1.0f);
  EXPECT_NEAR(t->GetLocalPosition().z, -6.0f, 1e-4f);
  EXPECT_TRUE(t->GetRotation() == Quaternion::Euler(30, 90, 0));
}

}  // namespace
