// The route choice after cleaning (and assembly): spray paint and stickers, or a ready-made
// stencil. While the workshop guidance is on, an overlay dims the panel and the stencil button
// is lifted above it.
#pragma once

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui.hpp"

class ChooseMakerUI : public Engine::Behaviour {
 public:
  Engine::Ref<Engine::GameObject> m_Tutorial;    // The guidance overlay.
  Engine::Ref<Engine::RectTransform> m_Stencil;  // The stencil button.
  Engine::Ref<Engine::RectTransform> m_Pos;      // Its place on the overlay.

  void Initialized();
  // The paint-and-sticker route, or the stencil route; then the choice goes.
  void OnClickBtnSticker();
  void OnClickBtnStencil();
};
