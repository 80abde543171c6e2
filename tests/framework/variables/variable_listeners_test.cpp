// Variable listeners: the current value on enable, then every raise.
#include "framework/variables/variable_listeners.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::Variables;
using Engine::GameObject;

namespace {

class VariableListenerTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    SavableStore::Memory().Clear();
    flag_ = Engine::Assets::Create<BooleanVariable>("Flag");
    flag_->initializeValue = true;
    flag_->isRaiseEvent = true;
  }
  BooleanVariableListener* Listen(bool setOnEnable) {
    GameObject* go = GameObject::Create("Listener");
    go->SetActive(false);
    auto* l = go->AddComponent<BooleanVariableListener>();
    l->event = flag_;
    l->setOnEnable = setOnEnable;
    l->response.Bind(nullptr, [this](const bool& v) { seen_.push_back(v); });
    go->SetActive(true);
    return l;
  }
  BooleanVariable* flag_ = nullptr;
  std::vector<bool> seen_;
};

TEST_F(VariableListenerTest, SetOnEnableHandsTheCurrentValueOnceBeforeAnyAssignment) {
  Listen(true);
  EXPECT_EQ(seen_, (std::vector<bool>{true}));
  flag_->SetValue(false);
  EXPECT_EQ(seen_, (std::vector<bool>{true, false}));
}

TEST_F(VariableListenerTest, WithoutSetOnEnableNothingArrivesUntilTheNextRaise) {
  Listen(false);
  EXPECT_TRUE(seen_.empty());
  flag_->SetValue(true);
  EXPECT_EQ(seen_, (std::vector<bool>{true}));
}

TEST_F(VariableListenerTest, EnablingReachesOnlyThatListenerAndReadsASavableValueFromTheStore) {
  flag_->id = "flag_id";
  flag_->isSavable = true;
  SavableStore::Memory().SetBool("flag_id", false);
  Listen(false);
  seen_.clear();
  BooleanVariableListener* late = Listen(true);
  EXPECT_EQ(seen_, (std::vector<bool>{false})) << "the earlier listener heard nothing";
  late->GetGameObject()->SetActive(false);
  flag_->SetValue(true);
  EXPECT_EQ(seen_, (std::vector<bool>{false, true})) << "a disabled listener is gone";
}

}  // namespace
