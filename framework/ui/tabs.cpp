// The tab controller's pairing and changes.
#include "framework/ui/tabs.hpp"

#include "engine/core/game_object.hpp"

namespace Quillmoor::UI::Tabs {

void BaseTabController::Initialize() {
  tabButtons.clear();
  tabs.clear();
  for (BaseTabButton* b : GetComponentsInChildren<BaseTabButton>())
    tabButtons.emplace_back(b);
  for (BaseTab* t : GetComponentsInChildren<BaseTab>())
    tabs.emplace_back(t);
  for (size_t i = 0; i < tabButtons.size(); ++i)
    tabButtons[i]->Index = static_cast<int>(i);
  for (size_t i = 0; i < tabs.size(); ++i) {
    tabs[i]->Index = static_cast<int>(i);
    tabs[i]->OnInstantiate();
  }
  ChangeTab(-1);
}

void BaseTabController::Listen(bool on) {
  for (size_t i = 0; i < listeners_.size() && i < tabButtons.size(); ++i)
    if (BaseTabButton* b = tabButtons[i].Get()) b->OnClickedEvent.RemoveListener(listeners_[i]);
  listeners_.clear();
  if (!on) return;
  Engine::Ref<BaseTabController> self = this;
  for (const Engine::Ref<BaseTabButton>& button : tabButtons) {
    BaseTabButton* b = button.Get();
    listeners_.push_back(b == nullptr ? 0 : b->OnClickedEvent.AddListener(this, [self](int index) {
      if (self) self->ChangeTab(index);
    }));
  }
}

void BaseTabController::Show(int tabIndex) {
  Listen(true);
  currentTab = tabIndex;
  ChangeTab(tabIndex);
}

void BaseTabController::ChangeTab(int tabIndex) {
  if (tabIndex != -1) currentTab = tabIndex;
  for (const Engine::Ref<BaseTabButton>& button : tabButtons)
    if (BaseTabButton* b = button.Get()) {
      if (b->Index == tabIndex)
        b->OnSelected();
      else
        b->OnDeselected();
    }
  for (const Engine::Ref<BaseTab>& tab : tabs) {
    BaseTab* t = tab.Get();
    if (t == nullptr) continue;
    Engine::GameObject* go = t->GetGameObject();
    if (t->Index == tabIndex && !go->ActiveSelf()) {
      t->OnBeginShow();
      go->SetActive(true);
      t->OnShown();
    } else if (t->Index != tabIndex && go->ActiveSelf()) {
      t->OnBeginDismiss();
      go->SetActive(false);
      t->OnDismissed();
    }
  }
}

void BaseTabController::Resume() {
  for (const Engine::Ref<BaseTab>& tab : tabs)
    if (BaseTab* t = tab.Get()) t->OnResume();
}

void BaseTabController::Dismiss() {
  Listen(false);
  ChangeTab(-1);
}

BaseTab* BaseTabController::CurrentTab() const {
  if (currentTab < 0 || currentTab >= static_cast<int>(tabs.size())) return nullptr;
  return tabs[static_cast<size_t>(currentTab)].Get();
}

}  // namespace Quillmoor::UI::Tabs
