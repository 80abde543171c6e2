// The route choice.
#include "game/workshop/choose_maker_ui.hpp"

#include "engine/core/game_object.hpp"
#include "game/screens/screen_common.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/workshop_common.hpp"

namespace {

// Looks the controller up on each call and keeps no reference; the result is null when the scene
// has none, so both handlers test it.
DIYManager* Controller() {
  return Engine::GameObject::FindObjectOfType<DIYManager>();
}

}  // namespace

// ActiveChooseMaker calls this right after making the panel. With guidance off, the button keeps
// its authored parent and place.
void ChooseMakerUI::Initialized() {
  if (!Workshop::GuidanceOn()) return;
  Workshop::SetShown(m_Tutorial, true);
  Engine::RectTransform* button = m_Stencil.Get();
  Engine::RectTransform* place = m_Pos.Get();
  if (button == nullptr || place == nullptr) return;
  // Onto the overlay at its place there, so the dimming leaves it bright.
  button->SetParent(place, false);
  // Centre anchors with a zero offset override whatever offsets the button had under its old
  // parent.
  button->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  button->SetAnchoredPosition({0.0f, 0.0f});
}

void ChooseMakerUI::OnClickBtnSticker() {
  Screens::PostClickSound();
  if (DIYManager* diy = Controller()) diy->ActiveSticker();
  Engine::Object::Destroy(GetGameObject());
}

void ChooseMakerUI::OnClickBtnStencil() {
  Screens::PostClickSound();
  if (DIYManager* diy = Controller()) diy->ActiveStencil();
  Engine::Object::Destroy(GetGameObject());
}
