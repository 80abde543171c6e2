// Press feedback of the framework's buttons.
#include "framework/ui/buttons.hpp"

#include "engine/core/transform.hpp"

namespace Quillmoor::UI::Buttons {

namespace {

void Raise(const Engine::Ref<Events::Event>& channel) {
  if (Events::Event* e = channel.Get()) e->Raise();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScaleButton

void ScaleButton::DoEnable() {
  if (!button) button = GetComponent<Engine::Button>();
  if (Engine::Button* b = button.Get()) {
    Engine::Ref<ScaleButton> self = this;
    listener_ = b->onClick.AddListener(this, [self] {
      if (self) self->OnPress();
    });
  }
}

void ScaleButton::DoDisable() {
  if (Engine::Button* b = button.Get()) b->onClick.RemoveListener(listener_);
  listener_ = 0;
  Engine::Tweens::Kill(GetTransform());
  GetTransform()->SetLocalScale(originScale);
  isClick = false;
}

void ScaleButton::OnPress() {
  if (isClick) return;
  isClick = true;
  Engine::Transform* t = GetTransform();
  Engine::Tweens::Kill(t);
  Engine::Ref<ScaleButton> self = this;
  Engine::Tweens::CreateSequence()
      .Append(Engine::TweenShortcuts::Scale(t, originScale * scale, kPressSeconds).SetEase(ease))
      .Append(Engine::TweenShortcuts::Scale(t, originScale, kReleaseSeconds).SetEase(ease))
      .SetUnscaled()
      .SetTarget(t)
      .OnComplete([self] {
        ScaleButton* b = self.Get();
        if (b == nullptr) return;
        b->m_OnClick.Invoke();
        if (!self) return;  // The action may have destroyed the button.
        Raise(b->buttonClickEvent);
        b->isClick = false;
      });
}

// ---------------------------------------------------------------------------------------------
// RippleButton

void RippleButton::OnPointerDown(Engine::PointerEventData&) {
  if (!isInteractable) return;
  Raise(buttonClickEvent);
  clicking = true;
  Engine::Transform* t = GetTransform();
  Engine::Tweens::Kill(t);
  Engine::TweenShortcuts::Scale(t, originScale * scale, ScaleButton::kPressSeconds)
      .SetEase(ease)
      .SetUnscaled();
}

void RippleButton::OnPointerUp(Engine::PointerEventData&) {
  if (!hold && isInteractable) m_OnClick.Invoke();
  clicking = false;
  Engine::Transform* t = GetTransform();
  Engine::Tweens::Kill(t);
  t->SetLocalScale(originScale);
}

void RippleButton::Update() {
  if (hold && clicking && isInteractable) m_OnClick.Invoke();
}

// ---------------------------------------------------------------------------------------------
// CustomToggle

void CustomToggle::DoEnable() {
  if (!button) button = GetComponent<Engine::Button>();
  if (Engine::Button* b = button.Get()) {
    Engine::Ref<CustomToggle> self = this;
    listener_ = b->onClick.AddListener(this, [self] {
      if (self) self->OnToggle();
    });
  }
}

void CustomToggle::DoDisable() {
  if (Engine::Button* b = button.Get()) b->onClick.RemoveListener(listener_);
  listener_ = 0;
}

void CustomToggle::OnToggle() {
  Engine::Ref<CustomToggle> self = this;
  m_OnClick.Invoke();
  if (!self) return;
  Raise(buttonClickEvent);
  IsOn = !IsOn;
  Apply();
}

void CustomToggle::Apply() {
  if (Engine::GameObject* on = goOn.Get()) on->SetActive(IsOn);
  if (Engine::GameObject* off = goOff.Get()) off->SetActive(!IsOn);
}

// ---------------------------------------------------------------------------------------------
// GrayScaleButton

void GrayScaleButton::OnEnable() {
  images_.clear();
  texts_.clear();
  for (Engine::Graphic* g : GetComponentsInChildren<Engine::Graphic>(true)) {
    if (g->GetKind() == Engine::Graphic::Kind::Text)
      texts_.emplace_back(g, g->GetMaterial());
    else
      images_.emplace_back(g, g->GetMaterial());
    g->SetMaterial(grayScaleMat);
  }
}

void GrayScaleButton::OnDisable() {
  for (auto* list : {&images_, &texts_}) {
    for (auto& [graphic, material] : *list)
      if (Engine::Graphic* g = graphic.Get()) g->SetMaterial(material);
    list->clear();
  }
}

}  // namespace Quillmoor::UI::Buttons
