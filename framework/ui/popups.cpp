// The popup stack: popup animations on real time and the controller's stack with its
// sorting-order renumbering.
#include "framework/ui/popups.hpp"

#include <stdexcept>

#include "engine/core/game_object.hpp"
#include "framework/core/collections.hpp"

namespace Quillmoor::UI::Popups {

using Engine::CanvasGroup;
using Engine::RectTransform;
using Engine::Ref;
using Engine::Tweens;
using Engine::Vector3;

// -----------------------------------------------------------------------------------------------
// BasePopup

void BasePopup::Initialize(BasePopupController* controller) {
  Engine::GameObject* go = GetGameObject();
  canvas = go->GetComponent<Engine::Canvas>();
  canvasGroup = go->GetComponent<CanvasGroup>();
  // Without these the popup can neither sort nor fade: supply them rather than fail later.
  if (!canvas) {
    DebugUtils::Quillog::LogError("Popup '" + GetName() + "' has no Canvas; one is added");
    canvas = go->AddComponent<Engine::Canvas>();
  }
  if (!canvasGroup) {
    DebugUtils::Quillog::LogError("Popup '" + GetName() + "' has no CanvasGroup; one is added");
    canvasGroup = go->AddComponent<CanvasGroup>();
  }
  controller_ = controller;
  canvasGroup->SetAlpha(0.0f);
  if (!animatedGroup) {
    Engine::GameObject* group =
        Engine::GameObject::CreateWith<RectTransform>("AnimatedGroup", GetTransform());
    auto* rect = static_cast<RectTransform*>(group->GetTransform());
    rect->SetLocalPosition(Vector3::Zero());
    rect->SetLocalRotation(Engine::Quaternion::Identity());
    animatedGroup = rect;
  }
  animatedGroup->SetLocalScale(Vector3::Zero());
  AfterInstantiate();
}

void BasePopup::SetOrder(int order) {
  if (Engine::Canvas* c = canvas.Get()) c->SetSortingOrder(order);
}

void BasePopup::Close() {
  if (BasePopupController* c = Controller()) c->Dismiss(this, true);
}

void BasePopup::TestShowDismissCurrent() {
  if (BasePopupController* c = Controller())
    c->Show(this, true, BasePopupController::ShowAction::DismissCurrent);
}
void BasePopup::TestShowPauseCurrent() {
  if (BasePopupController* c = Controller())
    c->Show(this, true, BasePopupController::ShowAction::PauseCurrent);
}
void BasePopup::TestShowDoNothing() {
  if (BasePopupController* c = Controller())
    c->Show(this, true, BasePopupController::ShowAction::DoNothing);
}

void BasePopup::Show(bool animated, const std::any& data) {
  BeforeShow(data);
  PlayShow(animated, &BasePopup::AfterShown);
}

void BasePopup::Resume(bool animated) {
  BeforeResume();
  PlayShow(animated, &BasePopup::AfterResumed);
}

void BasePopup::Dismiss(bool animated) {
  BeforeDismiss();
  PlayHide(animated, [this] { FinishDismiss(); });
}

void BasePopup::Pause(bool animated) {
  BeforePause();
  PlayHide(animated, [this] { AfterPaused(); });
}

void BasePopup::FinishDismiss() {
  GetGameObject()->SetActive(false);
  AfterDismissed();
}

void BasePopup::SetShown(bool shown) {
  const float v = shown ? 1.0f : 0.0f;
  if (CanvasGroup* g = canvasGroup.Get()) {
    g->SetAlpha(v);
    if (shown) g->SetInteractable(true);
  }
  if (RectTransform* t = animatedGroup.Get()) t->SetLocalScale(Vector3(v, v, v));
}

void BasePopup::PlayShow(bool animated, Hook done) {
  // Completing what runs lets an interrupted dismissal deactivate and report first.
  Tweens::Kill(this, true);
  if (CanvasGroup* g = canvasGroup.Get()) g->SetInteractable(false);
  GetGameObject()->SetActive(true);
  if (!animated) {
    SetShown(true);
    (this->*done)();
    return;
  }
  Ref<CanvasGroup> group = canvasGroup;
  Ref<RectTransform> scaled = animatedGroup;
  Tweens::To([group] { return group ? group->GetAlpha() : 1.0f; },
             [group](float a) {
               if (group) group->SetAlpha(a);
             },
             1.0f, duration)
      .SetUnscaled()
      .SetTarget(this);
  Tweens::To([scaled] { return scaled ? scaled->GetLocalScale() : Vector3::One(); },
             [scaled](Vector3 s) {
               if (scaled) scaled->SetLocalScale(s);
             },
             Vector3::One(), duration)
      .SetEase(ease)
      .SetUnscaled()
      .SetTarget(this)
      .OnComplete([this, done] {
        SetShown(true);
        (this->*done)();
      });
}

void BasePopup::PlayHide(bool animated, std::function<void()> done) {
  Tweens::Kill(this, true);
  if (CanvasGroup* g = canvasGroup.Get()) g->SetInteractable(false);
  if (!animated) {
    SetShown(false);
    done();
    return;
  }
  Ref<CanvasGroup> group = canvasGroup;
  Ref<RectTransform> scaled = animatedGroup;
  Tweens::To([group] { return group ? group->GetAlpha() : 0.0f; },
             [group](float a) {
               if (group) group->SetAlpha(a);
             },
             0.0f, duration * 0.5f)
      .SetUnscaled()
      .SetTarget(this);
  Tweens::To([scaled] { return scaled ? scaled->GetLocalScale() : Vector3::Zero(); },
             [scaled](Vector3 s) {
               if (scaled) scaled->SetLocalScale(s);
             },
             Vector3::Zero(), duration)
      .SetUnscaled()
      .SetTarget(this)
      .OnComplete([this, done = std::move(done)] {
        SetShown(false);
        done();
      });
}

// -----------------------------------------------------------------------------------------------
// BasePopupController

void BasePopupController::Initialize() {
  if (initialized) return;
  canvas = GetComponent<Engine::Canvas>();
  popupDict.clear();
  popups.clear();
  if (!manualInitialize) {
    for (const auto& ref : popupTemplates) {
      Engine::Template* t = ref.Get();
      if (t == nullptr) {
        DebugUtils::Quillog::LogError("Popup controller '" + GetName() +
                                      "' has an empty popup template; it is skipped");
        continue;
      }
      Engine::GameObject* instance = t->Instantiate(GetTransform());
      if (instance != nullptr) instance->SetName(t->GetName());
    }
  }
  const int order = canvas ? canvas->GetSortingOrder() : 0;
  for (BasePopup* popup : GetGameObject()->GetComponentsInChildren<BasePopup>(true)) {
    popup->GetGameObject()->SetActive(false);
    popup->Initialize(this);
    popup->SetOrder(order + 1);
    const std::type_index type(typeid(*popup));
    if (popupDict.count(type) != 0)
      throw std::invalid_argument(
          "Popup controller '" + GetName() + "' holds two popups of class " +
          Collections::detail::DottedTypeName(typeid(*popup)) + " ('" + popupDict[type]->GetName() +
          "' and '" + popup->GetName() + "'); each class may occur once");
    popupDict.emplace(type, popup);
  }
  initialized = true;
}

BasePopup* BasePopupController::Find(std::type_index type) const {
  auto it = popupDict.find(type);
  return it == popupDict.end() ? nullptr : it->second.Get();
}

void BasePopupController::LogNotFound() {
  DebugUtils::Quillog::LogError("Cannot find that popup!");
}

void BasePopupController::Show(BasePopup* basePopup, bool animated, ShowAction showAction,
                               const std::any& data) {
  if (basePopup == nullptr) {
    DebugUtils::Quillog::LogError("Popup controller '" + GetName() +
                                  "' was asked to show no popup");
    return;
  }
  BasePopup* top = GetTopPopup();
  if (top == basePopup) return;
  if (top != nullptr && showAction != ShowAction::DoNothing) {
    switch (showAction) {
      case ShowAction::PauseCurrent:
        top->Pause(animated);
        break;
      case ShowAction::DismissCurrent:
        Remove(top);
        Reorder();
        top->Dismiss(animated);
        break;
      default:
        throw std::out_of_range("showAction: the value " +
                                std::to_string(static_cast<int32_t>(showAction)) +
                                " is not a ShowAction");
    }
  }
  AddLast(basePopup);
  Reorder();
  basePopup->Show(animated, data);
}

void BasePopupController::Dismiss(BasePopup* basePopup, bool animated) {
  if (basePopup == nullptr || !Remove(basePopup)) return;
  Reorder();
  basePopup->Dismiss(animated);
  // The new top comes back animated whatever was asked for the dismissal.
  if (BasePopup* top = GetTopPopup()) top->Resume(true);
}

void BasePopupController::DismissCurrent(bool animated) {
  if (BasePopup* top = GetTopPopup()) Dismiss(top, animated);
}

void BasePopupController::AddLast(BasePopup* popup) {
  Remove(popup);
  popups.emplace_back(popup);
}

bool BasePopupController::Remove(BasePopup* popup) {
  const Ref<BasePopup> ref(popup);
  for (auto it = popups.begin(); it != popups.end(); ++it) {
    if (*it == ref) {
      popups.erase(it);
      return true;
    }
  }
  return false;
}

void BasePopupController::Reorder() {
  // A popup destroyed by someone else no longer holds a place.
  popups.remove_if([](const Ref<BasePopup>& p) { return !p; });
  const int base = canvas ? canvas->GetSortingOrder() : 0;
  int k = 0;
  for (const auto& ref : popups) {
    ++k;
    ref->SetOrder(base + k);
  }
}

BasePopup* BasePopupController::GetTopPopup() const {
  for (auto it = popups.rbegin(); it != popups.rend(); ++it)
    if (BasePopup* p = it->Get()) return p;
  return nullptr;
}

}  // namespace Quillmoor::UI::Popups
