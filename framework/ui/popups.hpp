// The popup stack: one controller on a canvas owns the popups under it and shows them one above
// the other with a short scale-and-fade animation on real time. The stack alone decides the
// drawing order: after every change the k-th popup from the bottom sorts at the controller's
// order plus k. Main thread only.
//
//   controller->Show<RatingPopup>(true, BasePopupController::ShowAction::PauseCurrent);
//   popup->Close();  // dismissed, and the popup below resumes
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/debug/quillog.hpp"

namespace Quillmoor::UI::Popups {

class BasePopupController;

// A modal panel of a controller's stack. Derived popups fill the protected hooks.
class BasePopup : public Core::BaseMono {
 public:
  // Scaled by the animations; made as an empty child "AnimatedGroup" when not set.
  Engine::Ref<Engine::RectTransform> animatedGroup;
  // Seconds of the show animation; the hide fade takes half of it.
  float duration = 0.2f;
  Engine::Ease ease = Engine::Ease::OutBack;
  // On the popup's own object; taken at initialisation.
  Engine::Ref<Engine::Canvas> canvas;
  Engine::Ref<Engine::CanvasGroup> canvasGroup;

  // The owning controller; null until the controller has initialised this popup.
  BasePopupController* Controller() const { return controller_.Get(); }

  // Asks the controller to dismiss this popup, animated; nothing when it is not in the stack.
  void Close();
  // Entry points for buttons in test scenes: shown animated, with no data.
  void TestShowDismissCurrent();
  void TestShowPauseCurrent();
  void TestShowDoNothing();

  using Core::BaseMono::Initialize;

 protected:
  virtual void AfterInstantiate() {}
  // `data` is what the caller passed to Show; it may be empty.
  virtual void BeforeShow(const std::any& /*data*/) {}
  virtual void AfterShown() {}
  virtual void BeforeDismiss() {}
  virtual void AfterDismissed() {}
  virtual void BeforePause() {}
  virtual void AfterPaused() {}
  virtual void BeforeResume() {}
  virtual void AfterResumed() {}

 private:
  friend class BasePopupController;
  using Hook = void (BasePopup::*)();

  // Called by the controller only.
  void Initialize(BasePopupController* controller);
  void SetOrder(int order);
  void Show(bool animated, const std::any& data);
  void Resume(bool animated);
  void Dismiss(bool animated);
  void Pause(bool animated);

  void PlayShow(bool animated, Hook done);
  void PlayHide(bool animated, std::function<void()> done);
  void SetShown(bool shown);
  void FinishDismiss();

  Engine::Ref<BasePopupController> controller_;
};

class BasePopupController : public Core::BaseMono {
 public:
  // What Show does with the popup on top.
  enum class ShowAction : int32_t {
    DoNothing = 0,       // Stays visible and interactive below the new one.
    DismissCurrent = 1,  // Removed from the stack and dismissed.
    PauseCurrent = 2,    // Hidden but kept in the stack until it is the top again.
  };

  std::vector<Engine::Ref<Engine::Template>> popupTemplates;
  // Instantiate no template; manage only the popups already placed under the controller.
  bool manualInitialize = false;
  Engine::Ref<Engine::Canvas> canvas;
  // One popup per concrete class.
  std::unordered_map<std::type_index, Engine::Ref<BasePopup>> popupDict;
  // Bottom first; the last is the top.
  std::list<Engine::Ref<BasePopup>> popups;
  bool initialized = false;

  // The top popup, or null on an empty stack.
  BasePopup* Current() const { return GetTopPopup(); }

  // Once: instantiates the templates under the controller with their exact names, then
  // deactivates, initialises and registers every popup below it. Two popups of one class throw
  // std::invalid_argument and leave the controller uninitialised.
  void Initialize() override;

  // Logs "Cannot find that popup!" when no popup of class T is registered.
  template <class T>
  void Show(bool animated = true, ShowAction showAction = ShowAction::DoNothing,
            const std::any& data = {}) {
    if (BasePopup* p = Find(typeid(T)))
      Show(p, animated, showAction, data);
    else
      LogNotFound();
  }
  // Showing the top popup does nothing. An undefined `showAction` with a popup on top throws
  // std::out_of_range and changes nothing.
  void Show(BasePopup* basePopup, bool animated, ShowAction showAction, const std::any& data = {});

  template <class T>
  void Dismiss(bool animated = true) {
    if (BasePopup* p = Find(typeid(T)))
      Dismiss(p, animated);
    else
      LogNotFound();
  }
  // Nothing for a popup that is not in the stack; otherwise the new top resumes, animated.
  void Dismiss(BasePopup* basePopup, bool animated);
  // Nothing on an empty stack.
  void DismissCurrent(bool animated);

  // The popup of class T; throws std::out_of_range for a class never registered.
  template <class T>
  T* GetPopup() const {
    auto it = popupDict.find(typeid(T));
    if (it == popupDict.end())
      throw std::out_of_range(std::string("No popup of class ") + typeid(T).name() +
                              " is registered");
    return static_cast<T*>(it->second.Get());
  }

 private:
  BasePopup* Find(std::type_index type) const;
  static void LogNotFound();
  void AddLast(BasePopup* popup);
  // False when it was not in the list.
  bool Remove(BasePopup* popup);
  void Reorder();
  BasePopup* GetTopPopup() const;
};

}  // namespace Quillmoor::UI::Popups
