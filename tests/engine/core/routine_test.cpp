// Routines: the waits on game and real time, nesting, stopping, and failures.
#include <gtest/gtest.h>

#include "tests/support/world_fixture.hpp"

using namespace Engine;

namespace {

class Host : public Behaviour {};

class RoutineTest : public TestSupport::WorldTest {
 protected:
  Host* host_ = nullptr;
  void SetUp() override {
    WorldTest::SetUp();
    host_ = GameObject::Create("Host")->AddComponent<Host>();
  }
};

Routine WaitGame(float s, bool* done) {
  co_await WaitForSeconds(s);
  *done = true;
}

Routine WaitReal(float s, bool* done) {
  co_await WaitForSecondsRealtime(s);
  *done = true;
}

TEST_F(RoutineTest, GameTimeWaitsStopWithTheTimeScaleAndRealTimeWaitsDoNot) {
  bool game = false, real = false;
  Time::SetTimeScale(0.0f);
  host_->StartRoutine(WaitGame(0.5f, &game));
  host_->StartRoutine(WaitReal(0.5f, &real));
  Seconds(1.0f);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1.0f);
  Seconds(0.55f);
  EXPECT_TRUE(game);
}

Routine CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, RunsAtOnceToTheFirstWaitThenOncePerFrame) {
  int frames = 0;
  RoutineHandle h = host_->StartRoutine(CountFrames(&frames));
  EXPECT_EQ(frames, 1);
  Frames(3);
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(h.IsRunning());
  host_->StopRoutine(h);
  Frames(2);
  EXPECT_EQ(frames, 4);
  EXPECT_FALSE(h.IsRunning());
}

Routine Inner(std::vector<int>* log) {
  log->push_back(2);
  co_await NextFrame();
  log->push_back(3);
}

Routine Outer(std::vector<int>* log) {
  log->push_back(1);
  co_await Inner(log);
  log->push_back(4);
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInsideAndContinuesWhenItEnds) {
  std::vector<int> log;
  host_->StartRoutine(Outer(&log));
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  Frames(1);
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(World().RunningRoutineCount(), 0u);
}

Routine WaitOther(RoutineHandle other, bool* done) {
  co_await other;
  *done = true;
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
  bool first = false, second = false;
  RoutineHandle h = host_->StartRoutine(WaitGame(0.3f, &first));
  host_->StartRoutine(WaitOther(h, &second));
  Seconds(0.2f);
  EXPECT_FALSE(second);
  Seconds(0.2f);
  EXPECT_TRUE(first);
  EXPECT_TRUE(second);
}

Routine UntilFlag(bool* flag, bool* done) {
  co_await WaitUntil([flag] { return *flag; });
  *done = true;
}

TEST_F(RoutineTest, WaitUntilChecksEachFrame) {
  bool flag = false, done = false;
  host_->StartRoutine(UntilFlag(&flag, &done));
  Frames(5);
  EXPECT_FALSE(done);
  flag = true;
  Frames(1);
  EXPECT_TRUE(done);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheOwnerStopsItsRoutines) {
  int frames = 0;
  host_->StartRoutine(CountFrames(&frames));
  host_->GetGameObject()->SetActive(false);
  Frames(3);
  EXPECT_EQ(frames, 1);
  host_->GetGameObject()->SetActive(true);
  int frames2 = 0;
  host_->StartRoutine(CountFrames(&frames2));
  Object::Destroy(host_->GetGameObject());
  Frames(3);
  EXPECT_EQ(frames2, 1);
  EXPECT_EQ(World().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsAnError) {
  LogCapture capture;
  host_->GetGameObject()->SetActive(false);
  int frames = 0;
  RoutineHandle h = host_->StartRoutine(CountFrames(&frames));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "inactive"));
}

Routine Throws(bool* after) {
  co_await NextFrame();
  throw std::runtime_error("routine failed");
  *after = true;  // Never reached.
}

TEST_F(RoutineTest, AnExceptionEndsOnlyThatRoutineAndNamesItsOwner) {
  LogCapture capture;
  bool after = false;
  int frames = 0;
  host_->StartRoutine(Throws(&after));
  host_->StartRoutine(CountFrames(&frames));
  Frames(3);
  EXPECT_FALSE(after);
  EXPECT_EQ(frames, 4);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "routine failed"));
  EXPECT_TRUE(capture.Contains("Host"));
}

Routine EndOfFrame(std::vector<std::string>* log) {
  co_await WaitForEndOfFrame();
  log->push_back("end");
}

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
  struct Late : Behaviour {
    std::vector<std::string>* log = nullptr;
    void LateUpdate() override { log->push_back("late"); }
  };
  std::vector<std::string> log;
  GameObject::Create("L")->AddComponent<Late>()->log = &log;
  host_->StartRoutine(EndOfFrame(&log));
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end"}));
}

Routine StopsItself(Host* host, RoutineHandle* self, int* count) {
  for (;;) {
    ++*count;
    if (*count == 2) host->StopRoutine(*self);
    co_await NextFrame();
  }
}

TEST_F(RoutineTest, ARoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle self;
  int count = 0;
  self = host_->StartRoutine(StopsItself(host_, &self, &count));
  Frames(5);
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(self.IsRunning());
}

}  // namespace

namespace {

// A condition that owns something, named before the wait (the form the compiler handles).
Routine HoldsAShare(std::shared_ptr<int> p, bool* done) {
  auto ready = [p] { return *p > 0; };
  co_await WaitUntil(ready);
  *done = p.use_count() == 3;  // The caller, the routine's parameter and the named condition.
}

TEST_F(RoutineTest, ANamedConditionKeepsWhatItCapturesAliveAcrossTheWait) {
  auto p = std::make_shared<int>(1);
  bool done = false;
  host_->StartRoutine(HoldsAShare(p, &done));
  Frames(2);
  EXPECT_TRUE(done);
  EXPECT_EQ(p.use_count(), 1);
}

}  // namespace
