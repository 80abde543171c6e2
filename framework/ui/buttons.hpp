// Buttons with press feedback: one that squashes and then acts (ScaleButton), one that squashes
// while held and acts on release or every frame it is held (RippleButton), a two-state toggle
// (CustomToggle) and a grey-out for disabled buttons (GrayScaleButton). Each button kind has its
// own click list (m_OnClick) and raises the shared click channel, typically bound to the click
// sound. Main thread only.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/input/event_system.hpp"
#include "engine/render/render.hpp"
#include "engine/tween/tween.hpp"
#include "engine/ui/controls.hpp"
#include "engine/ui/event_list.hpp"
#include "engine/ui/graphics.hpp"
#include "engine/ui/rect_transform.hpp"
#include "framework/core/base_mono.hpp"
#include "framework/events/events.hpp"

namespace Quillmoor::UI::Buttons {

// A tap squashes the button to `scale` and back (0.15 s, 0.1 s, real time); then m_OnClick runs
// and the click channel is raised, once, however often the player tapped meanwhile.
class ScaleButton : public Core::BaseMono {
 public:
  static constexpr float kPressSeconds = 0.15f;
  static constexpr float kReleaseSeconds = 0.1f;

  Engine::Ease ease = Engine::Ease::OutQuint;
  float scale = 0.9f;
  // The engine button on the same object (found when not set).
  Engine::Ref<Engine::Button> button;
  Engine::EventList<> m_OnClick;
  Engine::Ref<Events::Event> buttonClickEvent;
  Engine::Vector3 originScale = Engine::Vector3::One();
  bool isClick = false;

  void DoEnable() override;
  // Also ends a squash cut short, so the button answers again when it comes back.
  void DoDisable() override;
  // The button's click.
  void OnPress();

 private:
  int listener_ = 0;
};

// Pointer down squashes it (and raises the click channel); release restores the scale and, unless
// it repeats while held (`hold`), runs m_OnClick. Held with `hold`, m_OnClick runs every frame.
class RippleButton : public Engine::Behaviour,
                     public Engine::IPointerDownHandler,
                     public Engine::IPointerUpHandler {
 public:
  Engine::Ease ease = Engine::Ease::OutQuint;
  float scale = 0.9f;
  bool hold = false;
  bool isInteractable = true;
  Engine::EventList<> m_OnClick;
  Engine::Ref<Events::Event> buttonClickEvent;
  Engine::Vector3 originScale = Engine::Vector3::One();
  bool clicking = false;

  void OnEnable() override { clicking = false; }
  void OnPointerDown(Engine::PointerEventData& data) override;
  void OnPointerUp(Engine::PointerEventData& data) override;
  void Update() override;
};

// A click runs m_OnClick, raises the click channel, then flips IsOn and shows goOn or goOff.
class CustomToggle : public Core::BaseMono {
 public:
  Engine::Ref<Engine::GameObject> goOn;
  Engine::Ref<Engine::GameObject> goOff;
  Engine::Ref<Engine::Button> button;
  Engine::EventList<> m_OnClick;
  Engine::Ref<Events::Event> buttonClickEvent;
  bool IsOn = true;

  // Shows the state IsOn holds at the first start.
  void Start() override { Apply(); }
  void DoEnable() override;
  void DoDisable() override;
  void OnToggle();
  void Apply();

 private:
  int listener_ = 0;
};

// While enabled, every image and text below it (inactive ones too) draws with grayScaleMat; the
// materials they had come back when it is disabled.
class GrayScaleButton : public Engine::Behaviour {
 public:
  std::shared_ptr<Engine::Material> grayScaleMat;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // What each image and text drew with before.
  std::vector<std::pair<Engine::Ref<Engine::Graphic>, std::shared_ptr<Engine::Material>>> images_;
  std::vector<std::pair<Engine::Ref<Engine::Graphic>, std::shared_ptr<Engine::Material>>> texts_;
};

}  // namespace Quillmoor::UI::Buttons
