// A tab controller: buttons and tabs found among its children and paired by position; choosing a
// button shows its tab (with the show hooks) and hides every other (with the dismiss hooks).
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/event_list.hpp"

namespace Quillmoor::UI::Tabs {

class BaseTab : public Engine::Behaviour {
 public:
  int Index = 0;

  virtual void OnInstantiate() {}
  virtual void OnBeginShow() {}
  virtual void OnShown() {}
  virtual void OnResume() {}
  virtual void OnBeginDismiss() {}
  virtual void OnDismissed() {}
};

class BaseTabButton : public Engine::Behaviour {
 public:
  Engine::EventList<int> OnClickedEvent;
  int Index = 0;

  virtual void OnSelected() {}
  virtual void OnDeselected() {}
  // Wired to the button: invokes OnClickedEvent with Index.
  void OnClicked() { OnClickedEvent.Invoke(Index); }
};

class BaseTabController : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<BaseTabButton>> tabButtons;
  std::vector<Engine::Ref<BaseTab>> tabs;
  int currentTab = -1;

  // Pairs the buttons and tabs among its active descendants (inactive ones are not found), calls
  // each tab's OnInstantiate, then hides every tab.
  void Initialize();
  // Listens to the buttons and shows tab `tabIndex`.
  void Show(int tabIndex);
  // The change a button's click makes: -1 hides every tab and keeps currentTab.
  void ChangeTab(int tabIndex);
  void Resume();
  // Stops listening to the buttons and hides every tab.
  void Dismiss();
  // Null when currentTab names no tab.
  BaseTab* CurrentTab() const;

 private:
  void Listen(bool on);
  std::vector<int> listeners_;
};

}  // namespace Quillmoor::UI::Tabs
