// The finite state machine: changes, hooks and their order.
#include "framework/state_machine/state_machine.hpp"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::FiniteStateMachine;

namespace {

std::vector<std::string> g_calls;

class Step : public State {
 public:
  explicit Step(std::string name, StateMachine<Step>* machine = nullptr)
      : name_(std::move(name)), machine_(machine) {}
  std::string seenCurrentOnExit;

 protected:
  void OnStateEnter(State* from, const std::any& data) override {
    const auto* f = dynamic_cast<Step*>(from);
    std::string carried = data.has_value() ? std::any_cast<std::string>(data) : "";
    g_calls.push_back("enter " + name_ + " from " + (f ? f->name_ : "none") + " " + carried);
  }
  void OnStateUpdate() override { g_calls.push_back("update " + name_); }
  void OnStateFixedUpdate() override { g_calls.push_back("fixed " + name_); }
  void OnStateExit(State* to) override {
    g_calls.push_back("exit " + name_);
    if (machine_ != nullptr && machine_->CurrentState != nullptr)
      seenCurrentOnExit = machine_->CurrentState->name_;
    (void)to;
  }

 private:
  std::string name_;
  StateMachine<Step>* machine_;
};
class Other : public Step {
 public:
  using Step::Step;
};

class StateMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    machine_.InitStates(
        {std::make_shared<Step>("idle", &machine_), std::make_shared<Other>("won", &machine_)});
  }
  StateMachine<Step> machine_;
};

TEST_F(StateMachineTest, TheFirstChangeOnlyEntersTheNewStateFromNone) {
  Engine::LogCapture log;
  machine_.ChangeState(machine_.States[0].get(), std::string("go"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"enter idle from none go"}));
  EXPECT_TRUE(log.Contains("State: "));
}

TEST_F(StateMachineTest, ChangingToTheCurrentStateCallsNoHooksAndLogsNothing) {
  machine_.ChangeState(machine_.States[0].get());
  g_calls.clear();
  Engine::LogCapture log;
  machine_.ChangeState(machine_.States[0].get());
  EXPECT_TRUE(g_calls.empty());
  EXPECT_TRUE(log.Entries().empty());
}

TEST_F(StateMachineTest, ExitSeesTheStateBeingEnteredAndTypedChangesFindTheFirstOfTheType) {
  auto* idle = machine_.States[0].get();
  machine_.ChangeState(idle);
  machine_.ChangeState<Other>();
  EXPECT_EQ(idle->seenCurrentOnExit, "won");
  EXPECT_EQ(g_calls.back(), "enter won from idle ");
  machine_.Update();
  machine_.FixedUpdate();
  EXPECT_EQ(g_calls.back(), "fixed won");
}

TEST_F(StateMachineTest, ATypeWithNoStateIsAnErrorAndChangesNothing) {
  class Missing : public Step {};
  StateMachine<Step> machine;
  machine.InitStates({std::make_shared<Step>("only")});
  machine.ChangeState(machine.States[0].get());
  Engine::LogCapture log;
  machine.ChangeState<Missing>();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
  EXPECT_EQ(machine.CurrentState, machine.States[0].get());
}

}  // namespace
