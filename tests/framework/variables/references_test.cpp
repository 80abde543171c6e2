// References: a constant or a shared variable behind one field.
#include "framework/variables/references.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Variables;

namespace {

class Counter : public Quillmoor::Events::IEventListener<int32_t> {
 public:
  std::vector<int32_t> values;
  void OnEventRaised(const int32_t& v) override { values.push_back(v); }
};

class ReferenceTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SavableStore::Memory().Clear();
    variable_ = Engine::Assets::Create<IntegerVariable>("Shared");
    variable_->isRaiseEvent = true;
    variable_->AddListener(&counter_);
    reference_.constantValue = 1;
    reference_.variable = variable_;
  }
  IntegerVariable* variable_ = nullptr;
  Counter counter_;
  IntegerReference reference_;
};

TEST_F(ReferenceTest, WithUseVariableSetReadsAndWritesGoThroughTheVariable) {
  reference_.useVariable = true;
  reference_.SetValue(5);
  EXPECT_EQ(reference_.Value(), 5);
  EXPECT_EQ(variable_->Value(), 5);
  EXPECT_EQ(counter_.values, (std::vector<int32_t>{5})) << "the variable raised its channel";
  EXPECT_EQ(reference_.constantValue, 1);
  EXPECT_EQ(reference_.ToString(), "5");
}

TEST_F(ReferenceTest, WithUseVariableClearedTheVariableIsUntouched) {
  reference_.SetValue(5);
  EXPECT_EQ(reference_.Value(), 5);
  EXPECT_EQ(variable_->Value(), 0);
  EXPECT_TRUE(counter_.values.empty());
}

TEST_F(ReferenceTest, AMissingVariableFallsBackToTheConstantWithOneError) {
  Engine::LogCapture log;
  FloatReference speed(90.0f);
  speed.useVariable = true;
  EXPECT_EQ(speed.Value(), 90.0f);
  speed.SetValue(45.0f);
  EXPECT_EQ(speed.Value(), 45.0f);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
}

TEST_F(ReferenceTest, AnInputHandlerDataReferenceSharesTheVariablesRecord) {
  auto* shared = Engine::Assets::Create<InputHandlerDataVariable>("Input");
  auto record = std::make_shared<InputHandlerData>();
  shared->SetValue(record);
  InputHandlerDataReference input;
  input.useVariable = true;
  input.variable = shared;
  EXPECT_EQ(input.Value().get(), record.get());
  EXPECT_FALSE(input.Value()->IsActive());
}

}  // namespace
