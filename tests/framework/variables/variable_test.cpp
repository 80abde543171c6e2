// Variables: assignment and raising, savable values in the store, text forms.
#include "framework/variables/variables.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/events/events.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Variables;
using Quillmoor::Events::IEventListener;

namespace {

template <class T>
class Recorder : public IEventListener<T> {
 public:
  std::vector<T> values;
  std::vector<T> readBack;
  const IVariable<T>* variable = nullptr;
  void OnEventRaised(const T& v) override {
    values.push_back(v);
    if (variable != nullptr) readBack.push_back(variable->Value());
  }
};

class VariableTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SavableStore::Memory().Clear();
  }
  void TearDown() override {
    SavableStore::Memory().Clear();
    WorldTest::TearDown();
  }
};

TEST_F(VariableTest, EveryAssignmentRaisesWhenAskedAndListenersReadTheNewValue) {
  auto* v = Engine::Assets::Create<IntegerVariable>("Coins");
  v->isRaiseEvent = true;
  Recorder<int32_t> r;
  r.variable = v;
  v->AddListener(&r);
  v->SetValue(3);
  v->SetValue(3);
  EXPECT_EQ(r.values, (std::vector<int32_t>{3, 3}));
  EXPECT_EQ(r.readBack, (std::vector<int32_t>{3, 3}));
}

TEST_F(VariableTest, WithoutRaisingAssignmentsAreSilentButAnExplicitRaiseReachesListeners) {
  auto* v = Engine::Assets::Create<StringVariable>("Name");
  Recorder<std::string> r;
  v->AddListener(&r);
  v->SetValue("Hand");
  EXPECT_TRUE(r.values.empty());
  EXPECT_EQ(v->Value(), "Hand");
  v->Raise("other");
  EXPECT_EQ(r.values, (std::vector<std::string>{"other"}));
  EXPECT_EQ(v->Value(), "Hand") << "a raise does not change the value";
}

TEST_F(VariableTest, TheInitialValueIsTakenAtLoadWhetherAuthoredBeforeOrAfterCreation) {
  auto* before = Engine::Assets::CreateAuthored<FloatVariable>(
      "A", [](FloatVariable& v) { v.initializeValue = 2.5f; });
  auto* after = Engine::Assets::Create<FloatVariable>("B");
  after->initializeValue = 4.0f;
  EXPECT_FLOAT_EQ(before->Value(), 2.5f);
  EXPECT_FLOAT_EQ(after->Value(), 4.0f);
}

// Creates the two variables a run of the game would load.
struct Loaded {
  IntegerVariable* savable;
  IntegerVariable* plain;
};
Loaded LoadVariables() {
  auto* s = Engine::Assets::CreateAuthored<IntegerVariable>("Level", [](IntegerVariable& v) {
    v.id = "level_var";
    v.initializeValue = 5;
    v.isSavable = true;
  });
  auto* p = Engine::Assets::CreateAuthored<IntegerVariable>("Plain", [](IntegerVariable& v) {
    v.id = "plain_var";
    v.initializeValue = 5;
  });
  return {s, p};
}

TEST_F(VariableTest, ASavableValueLivesInTheStoreAcrossARestartAndAPlainOneDoesNot) {
  Loaded run1 = LoadVariables();
  EXPECT_EQ(run1.savable->Value(), 5) << "no entry: the initial value";
  EXPECT_FALSE(SavableStore::Memory().ContainsKey("level_var"));
  run1.savable->SetValue(7);
  run1.plain->SetValue(9);
  EXPECT_EQ(run1.savable->Value(), 7);
  EXPECT_EQ(SavableStore::Memory().GetInt("level_var", 0), 7);
  EXPECT_FALSE(SavableStore::Memory().ContainsKey("plain_var"));

  // A restart: every asset goes, the store stays.
  world_.reset();
  world_ = std::make_unique<Engine::World>();
  Loaded run2 = LoadVariables();
  EXPECT_EQ(run2.savable->Value(), 7);
  EXPECT_EQ(run2.plain->Value(), 5);
}

TEST_F(VariableTest, ASavableValueIsReadFromTheStoreEveryTimeAndAFailedConversionIsAnError) {
  Loaded run = LoadVariables();
  SavableStore::Memory().Put("level_var", 2.5);
  EXPECT_EQ(run.savable->Value(), 2);
  SavableStore::Memory().Put("level_var", std::string("abc"));
  EXPECT_THROW(run.savable->Value(), ConversionError);
}

TEST_F(VariableTest, AVariableOfEngineObjectsCannotBeSavable) {
  Engine::LogCapture capture;
  auto* v = Engine::Assets::Create<ObjectVariable>("Obj");
  v->isSavable = true;
  auto* go = Engine::GameObject::Create("Thing");
  v->SetValue(Engine::Ref<Engine::Object>(go));
  EXPECT_EQ(v->Value().Get(), go);
  EXPECT_EQ(v->ToString(), "Thing");
  EXPECT_EQ(capture.Count(Engine::LogLevel::Error), 1);
}

TEST_F(VariableTest, TheTextFormIsTheValues) {
  auto* b = Engine::Assets::Create<BooleanVariable>("B");
  b->SetValue(true);
  auto* d = Engine::Assets::Create<DoubleVariable>("D");
  d->SetValue(0.1);
  auto* v = Engine::Assets::Create<Vector3Variable>("V");
  v->SetValue({1, 2, 3});
  EXPECT_EQ(b->ToString(), "True");
  EXPECT_EQ(d->ToString(), "0.1");
  EXPECT_EQ(v->ToString(), "(1.00, 2.00, 3.00)");
}

}  // namespace

namespace {

TEST_F(VariableTest, AbbreviatedNumbersAreSavableAndShowTheirDefaultFormat) {
  auto* v =
      Engine::Assets::CreateAuthored<ShortDoubleVariable>("Coins", [](ShortDoubleVariable& s) {
        s.id = "coins_sd";
        s.isSavable = true;
      });
  v->SetValue(Quillmoor::DataType::ShortDouble(1500.0));
  EXPECT_DOUBLE_EQ(SavableStore::Memory().GetShortDouble("coins_sd", 0.0).value, 1500.0);
  EXPECT_EQ(v->ToString(), Quillmoor::DataType::ShortDouble(1500.0).ToString());
  SavableStore::Memory().Put("coins_sd", 1500.0);
  EXPECT_THROW(v->Value(), ConversionError) << "a plain number is not an abbreviated number";
}

}  // namespace
