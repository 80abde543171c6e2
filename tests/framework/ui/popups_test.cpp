// The popup stack: initialisation from templates, show / pause / dismiss / resume with their hooks
// and real-time animations, the sorting-order renumbering and the failure cases.
#include "framework/ui/popups.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.hpp"
#include "engine/ui/ui.hpp"
#include "framework/core/ticker.hpp"
#include "tests/support/world_fixture.hpp"

using namespace Quillmoor::UI::Popups;
using Engine::GameObject;
using Engine::Template;
using ShowAction = BasePopupController::ShowAction;

namespace {

std::vector<std::string> g_hooks;

// Records every hook as "<object name>.<hook>".
class RecordingPopup : public BasePopup {
 protected:
  void AfterInstantiate() override { Note("AfterInstantiate"); }
  void BeforeShow(const std::any& data) override {
    Note("BeforeShow");
    if (const int* v = std::any_cast<int>(&data)) Note("data " + std::to_string(*v));
  }
  void AfterShown() override { Note("AfterShown"); }
  void BeforeDismiss() override { Note("BeforeDismiss"); }
  void AfterDismissed() override { Note("AfterDismissed"); }
  void BeforePause() override { Note("BeforePause"); }
  void AfterPaused() override { Note("AfterPaused"); }
  void BeforeResume() override { Note("BeforeResume"); }
  void AfterResumed() override { Note("AfterResumed"); }

 private:
  void Note(const std::string& hook) { g_hooks.push_back(GetName() + "." + hook); }
};
class PopupA : public RecordingPopup {};
class PopupB : public RecordingPopup {};
class PopupC : public RecordingPopup {};
class NeverRegistered : public RecordingPopup {};

template <class T>
Template* PopupTemplate(const std::string& name) {
  return Template::Register(name, [](Engine::Transform* parent) {
    GameObject* go = GameObject::CreateWith<Engine::RectTransform>("built", parent);
    go->AddComponent<Engine::Canvas>()->SetOverrideSorting(true);
    go->AddComponent<Engine::CanvasGroup>();
    go->AddComponent<T>();
    return go;
  });
}

class PopupStackTest : public TestSupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    g_hooks.clear();
    // The tick runner advances the tweens, as in the game.
    Engine::Assets::Create<Quillmoor::Core::Ticker>("Ticker")->Validate();
    GameObject* root = GameObject::CreateWith<Engine::RectTransform>("Popups");
    root->AddComponent<Engine::Canvas>()->SetSortingOrder(10);
    controller_ = root->AddComponent<BasePopupController>();
    controller_->popupTemplates = {PopupTemplate<PopupA>("Popup A"),
                                   PopupTemplate<PopupB>("Popup B"),
                                   PopupTemplate<PopupC>("Popup C")};
    controller_->Initialize();
    a_ = controller_->GetPopup<PopupA>();
    b_ = controller_->GetPopup<PopupB>();
    c_ = controller_->GetPopup<PopupC>();
    g_hooks.clear();
  }
  static int Order(BasePopup* p) { return p->canvas->GetSortingOrder(); }
  static float Alpha(BasePopup* p) { return p->canvasGroup->GetAlpha(); }
  static float Scale(BasePopup* p) { return p->animatedGroup->GetLocalScale().x; }
  static bool Active(BasePopup* p) { return p->GetGameObject()->ActiveSelf(); }
  std::vector<BasePopup*> Stack() const {
    std::vector<BasePopup*> out;
    for (const auto& r : controller_->popups)
      out.push_back(r.Get());
    return out;
  }
  // Shows without animation and forgets the hooks it ran.
  void ShowAtOnce(BasePopup* p, ShowAction action = ShowAction::DoNothing) {
    controller_->Show(p, false, action);
    g_hooks.clear();
  }

  BasePopupController* controller_ = nullptr;
  PopupA* a_ = nullptr;
  PopupB* b_ = nullptr;
  PopupC* c_ = nullptr;
};

TEST_F(PopupStackTest, InitialisationMakesHiddenInactivePopupsNamedExactlyAfterTheirTemplates) {
  ASSERT_TRUE(controller_->initialized);
  EXPECT_EQ(a_->GetName(), "Popup A") << "no copy suffix";
  EXPECT_EQ(a_->GetTransform()->GetParent(), controller_->GetTransform());
  EXPECT_EQ(a_->Controller(), controller_);
  for (BasePopup* p :
       {static_cast<BasePopup*>(a_), static_cast<BasePopup*>(b_), static_cast<BasePopup*>(c_)}) {
    EXPECT_FALSE(Active(p));
    EXPECT_EQ(Alpha(p), 0.0f);
    EXPECT_EQ(p->animatedGroup->GetName(), "AnimatedGroup");
    EXPECT_EQ(p->animatedGroup->GetTransform()->GetParent(), p->GetTransform());
    EXPECT_EQ(Scale(p), 0.0f);
    EXPECT_EQ(Order(p), 11);
  }
  EXPECT_EQ(controller_->Current(), nullptr);

  // A second initialisation changes nothing.
  controller_->Initialize();
  EXPECT_EQ(controller_->GetTransform()->ChildCount(), 3);
}

TEST_F(PopupStackTest, AnAnimatedShowRunsOnRealTimeAndEndsShownAndInteractive) {
  Engine::Time::SetTimeScale(0.0f);
  controller_->Show(a_, true, ShowAction::DoNothing, 7);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup A.BeforeShow", "Popup A.data 7"}));
  EXPECT_TRUE(Active(a_));
  EXPECT_FALSE(a_->canvasGroup->GetInteractable()) << "no input while it animates";
  Frames(6);  // 0.1 s
  EXPECT_GT(Alpha(a_), 0.0f);
  EXPECT_LT(Alpha(a_), 1.0f);
  EXPECT_GT(Scale(a_), 0.0f);
  Frames(7);
  EXPECT_EQ(g_hooks.back(), "Popup A.AfterShown");
  EXPECT_EQ(Alpha(a_), 1.0f);
  EXPECT_EQ(Scale(a_), 1.0f);
  EXPECT_TRUE(a_->canvasGroup->GetInteractable());
  EXPECT_EQ(controller_->Current(), a_);
}

TEST_F(PopupStackTest, ShowingThePopupOnTopDoesNothingNotEvenItsHook) {
  ShowAtOnce(a_);
  controller_->Show(a_, true, ShowAction::DismissCurrent);
  controller_->Show<PopupA>(true, ShowAction::PauseCurrent);
  EXPECT_TRUE(g_hooks.empty());
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{a_}));
  EXPECT_EQ(Alpha(a_), 1.0f);
}

TEST_F(PopupStackTest, EveryChangeRenumbersTheOrdersFromTheControllersOrder) {
  ShowAtOnce(a_);
  ShowAtOnce(b_);
  ShowAtOnce(c_);
  EXPECT_EQ(Order(a_), 11);
  EXPECT_EQ(Order(b_), 12);
  EXPECT_EQ(Order(c_), 13);
  controller_->Dismiss(b_, false);
  EXPECT_EQ(Order(a_), 11);
  EXPECT_EQ(Order(c_), 12);
  EXPECT_EQ(Order(b_), 12) << "a popup out of the stack keeps its last order";
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{a_, c_}));

  controller_->canvas->SetSortingOrder(20);
  ShowAtOnce(b_);
  EXPECT_EQ(Order(a_), 21) << "the base is read anew at every change";
  EXPECT_EQ(Order(b_), 23);
}

TEST_F(PopupStackTest, APausedPopupShownAgainMovesToTheTop) {
  ShowAtOnce(a_);
  ShowAtOnce(b_, ShowAction::PauseCurrent);
  ShowAtOnce(c_, ShowAction::PauseCurrent);
  EXPECT_TRUE(Active(a_)) << "paused, not deactivated";
  EXPECT_EQ(Alpha(a_), 0.0f);
  EXPECT_EQ(Scale(a_), 0.0f);
  EXPECT_FALSE(a_->canvasGroup->GetInteractable());

  controller_->Show(a_, false, ShowAction::PauseCurrent);
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{b_, c_, a_}));
  EXPECT_EQ(Order(b_), 11);
  EXPECT_EQ(Order(c_), 12);
  EXPECT_EQ(Order(a_), 13);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup C.BeforePause", "Popup C.AfterPaused",
                                               "Popup A.BeforeShow", "Popup A.AfterShown"}));
}

TEST_F(PopupStackTest, DismissingOverAPausedPopupResumesItAnimatedEvenWhenAskedForNoAnimation) {
  ShowAtOnce(a_);
  ShowAtOnce(b_, ShowAction::PauseCurrent);
  controller_->Dismiss(b_, false);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup B.BeforeDismiss", "Popup B.AfterDismissed",
                                               "Popup A.BeforeResume"}));
  EXPECT_FALSE(Active(b_));
  EXPECT_LT(Alpha(a_), 1.0f) << "the resume animates";
  Frames(13);
  EXPECT_EQ(g_hooks.back(), "Popup A.AfterResumed");
  EXPECT_EQ(Alpha(a_), 1.0f);
  EXPECT_EQ(Scale(a_), 1.0f);
}

TEST_F(PopupStackTest, DoNothingLeavesTheLowerPopupShownAndItReplaysItsShowWhenResumed) {
  ShowAtOnce(a_);
  ShowAtOnce(b_, ShowAction::DoNothing);
  EXPECT_EQ(Alpha(a_), 1.0f);
  EXPECT_TRUE(a_->canvasGroup->GetInteractable());
  controller_->DismissCurrent(true);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup B.BeforeDismiss", "Popup A.BeforeResume"}));
  EXPECT_FALSE(a_->canvasGroup->GetInteractable()) << "replaying its show";
  Frames(13);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup B.BeforeDismiss", "Popup A.BeforeResume",
                                               "Popup B.AfterDismissed", "Popup A.AfterResumed"}));
  EXPECT_TRUE(a_->canvasGroup->GetInteractable());
}

TEST_F(PopupStackTest, DismissCurrentAsTheShowActionDismissesTheTopOrSimplyShowsOnAnEmptyStack) {
  controller_->Show(a_, false, ShowAction::DismissCurrent);
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{a_}));
  g_hooks.clear();
  controller_->Show(b_, false, ShowAction::DismissCurrent);
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{b_}));
  EXPECT_EQ(Order(b_), 11);
  EXPECT_FALSE(Active(a_));
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup A.BeforeDismiss", "Popup A.AfterDismissed",
                                               "Popup B.BeforeShow", "Popup B.AfterShown"}));
}

TEST_F(PopupStackTest, ADismissalDuringTheShowAnimationCompletesTheShowFirst) {
  controller_->Show(a_, true, ShowAction::DoNothing);
  Frames(3);
  controller_->Dismiss(a_, true);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup A.BeforeShow", "Popup A.BeforeDismiss",
                                               "Popup A.AfterShown"}));
  EXPECT_TRUE(Active(a_));
  Frames(13);
  EXPECT_EQ(g_hooks.back(), "Popup A.AfterDismissed");
  EXPECT_FALSE(Active(a_));
  EXPECT_EQ(Alpha(a_), 0.0f);
  EXPECT_EQ(Scale(a_), 0.0f);
}

TEST_F(PopupStackTest, AShowDuringTheDismissalLetsTheDismissalFinishBeforeComingBack) {
  ShowAtOnce(a_);
  controller_->Dismiss(a_, true);
  Frames(2);
  controller_->Show(a_, true, ShowAction::DoNothing);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"Popup A.BeforeDismiss", "Popup A.BeforeShow",
                                               "Popup A.AfterDismissed"}));
  EXPECT_TRUE(Active(a_)) << "deactivated by the completed dismissal, then shown again";
  Frames(13);
  EXPECT_EQ(g_hooks.back(), "Popup A.AfterShown");
  EXPECT_EQ(Alpha(a_), 1.0f);
}

TEST_F(PopupStackTest, RequestsThatFindNothingToDoChangeNothing) {
  Engine::LogCapture log;
  controller_->DismissCurrent(true);
  controller_->Dismiss(a_, true);
  a_->Close();
  EXPECT_TRUE(g_hooks.empty());

  controller_->Show<NeverRegistered>();
  controller_->Dismiss<NeverRegistered>();
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains("Cannot find that popup!"));
  EXPECT_THROW(controller_->GetPopup<NeverRegistered>(), std::out_of_range);
  EXPECT_TRUE(controller_->popups.empty());
}

TEST_F(PopupStackTest, AnUndefinedShowActionOverAPopupThrowsAndLeavesTheStackAlone) {
  ShowAtOnce(a_);
  EXPECT_THROW(controller_->Show(b_, false, static_cast<ShowAction>(7)), std::out_of_range);
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{a_}));
  EXPECT_FALSE(Active(b_));
  EXPECT_TRUE(g_hooks.empty());
}

TEST_F(PopupStackTest, CloseDismissesThroughTheController) {
  ShowAtOnce(a_);
  ShowAtOnce(b_, ShowAction::PauseCurrent);
  b_->Close();
  Frames(13);
  EXPECT_EQ(Stack(), (std::vector<BasePopup*>{a_}));
  EXPECT_FALSE(Active(b_));
  EXPECT_EQ(Alpha(a_), 1.0f);
}

class PopupControllerSetupTest : public TestSupport::WorldTest {};

TEST_F(PopupControllerSetupTest, TwoPopupsOfOneClassStopTheInitialisation) {
  GameObject* root = GameObject::CreateWith<Engine::RectTransform>("Popups");
  root->AddComponent<Engine::Canvas>();
  auto* controller = root->AddComponent<BasePopupController>();
  controller->popupTemplates = {PopupTemplate<PopupA>("First"), PopupTemplate<PopupA>("Second")};
  EXPECT_THROW(controller->Initialize(), std::invalid_argument);
  EXPECT_FALSE(controller->initialized);
}

TEST_F(PopupControllerSetupTest, ManualInitialisationManagesOnlyThePlacedPopups) {
  GameObject* root = GameObject::CreateWith<Engine::RectTransform>("Popups");
  root->AddComponent<Engine::Canvas>()->SetSortingOrder(3);
  auto* controller = root->AddComponent<BasePopupController>();
  controller->manualInitialize = true;
  controller->popupTemplates = {PopupTemplate<PopupB>("Popup B")};
  GameObject* placed = PopupTemplate<PopupA>("Placed")->Instantiate(root->GetTransform());
  // A placed popup keeps the animated group it was authored with.
  GameObject* content =
      GameObject::CreateWith<Engine::RectTransform>("Content", placed->GetTransform());
  placed->GetComponent<PopupA>()->animatedGroup =
      static_cast<Engine::RectTransform*>(content->GetTransform());
  controller->Initialize();
  EXPECT_EQ(root->GetTransform()->ChildCount(), 1);
  EXPECT_EQ(controller->GetPopup<PopupA>()->GetGameObject(), placed);
  EXPECT_EQ(controller->GetPopup<PopupA>()->animatedGroup->GetGameObject(), content);
  EXPECT_EQ(placed->GetTransform()->ChildCount(), 1);
  EXPECT_EQ(controller->GetPopup<PopupA>()->canvas->GetSortingOrder(), 4);
  Engine::LogCapture log;
  controller->Show<PopupB>();
  EXPECT_TRUE(log.Contains("Cannot find that popup!")) << "its template was not instantiated";
  EXPECT_EQ(controller->Current(), nullptr);
}

}  // namespace
