// The tab controller: pairing, changes and the hooks each change calls.
#include "framework/ui/tabs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::UI::Tabs;
using Engine::GameObject;

namespace {

std::vector<std::string> g_hooks;

class Tab : public BaseTab {
 public:
  void OnInstantiate() override { Note("instantiate"); }
  void OnBeginShow() override { Note("begin show"); }
  void OnShown() override { Note("shown"); }
  void OnBeginDismiss() override { Note("begin dismiss"); }
  void OnDismissed() override { Note("dismissed"); }
  void OnResume() override { Note("resume"); }

 private:
  void Note(const std::string& hook) { g_hooks.push_back(std::to_string(Index) + " " + hook); }
};
class TabButton : public BaseTabButton {
 public:
  bool selected = false;
  void OnSelected() override { selected = true; }
  void OnDeselected() override { selected = false; }
};

class TabsTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_hooks.clear();
    GameObject* root = GameObject::Create("Tabs");
    for (int i = 0; i < 3; ++i) {
      buttons_.push_back(
          GameObject::Create("Button", root->GetTransform())->AddComponent<TabButton>());
      GameObject::Create("Tab", root->GetTransform())->AddComponent<Tab>();
    }
    controller_ = root->AddComponent<BaseTabController>();
    controller_->Initialize();
  }
  BaseTabController* controller_ = nullptr;
  std::vector<TabButton*> buttons_;
};

TEST_F(TabsTest, InitialisationNumbersTheTabsAndHidesThemAll) {
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"0 instantiate", "1 instantiate", "2 instantiate",
                                               "0 begin dismiss", "0 dismissed", "1 begin dismiss",
                                               "1 dismissed", "2 begin dismiss", "2 dismissed"}));
  EXPECT_EQ(buttons_[2]->Index, 2);
  EXPECT_EQ(controller_->CurrentTab(), nullptr);
}

TEST_F(TabsTest, AButtonClickShowsItsTabAndShowingAVisibleTabCallsNoShowHooks) {
  controller_->Show(2);
  g_hooks.clear();
  controller_->Show(2);
  EXPECT_TRUE(g_hooks.empty());
  buttons_[0]->OnClicked();
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"0 begin show", "0 shown", "2 begin dismiss",
                                               "2 dismissed"}));
  EXPECT_TRUE(buttons_[0]->selected);
  EXPECT_FALSE(buttons_[2]->selected);
  EXPECT_EQ(controller_->CurrentTab()->Index, 0);
}

TEST_F(TabsTest, DismissingHidesEveryTabKeepsTheCurrentOneAndStopsListening) {
  controller_->Show(1);
  controller_->Dismiss();
  EXPECT_EQ(controller_->currentTab, 1);
  EXPECT_FALSE(controller_->CurrentTab()->GetGameObject()->ActiveSelf());
  g_hooks.clear();
  buttons_[0]->OnClicked();
  EXPECT_TRUE(g_hooks.empty());
  controller_->Resume();
  EXPECT_EQ(g_hooks.size(), 3u);
}

}  // namespace
