// Softer changes between screens: a popup's dim fades in behind it, the level's HUD steps out
// while a result covers the level, a loading screen fades in over the scene it leaves and its
// sky fades off the scene it brings, so no scene change is a hard cut.
#pragma once

#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/ui/ui.hpp"

// Fades its graphic from clear to the colour it was authored with, each time it is shown, on
// real time (popups open while the game's time may stand still).
class FadeInGraphic : public Engine::Behaviour {
 public:
  float seconds = 0.2f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float alpha_ = 1.0f;  // As authored.
};

// Fades its object's CanvasGroup in each time it is shown, on real time. It starts just above
// clear rather than at it, so the group still takes the taps meant for what it covers.
class FadeInGroup : public Engine::Behaviour {
 public:
  float seconds = 0.2f;
  static constexpr float kFrom = 0.02f;

  void OnEnable() override;
  void OnDisable() override;
};

class HudCover;

// On the level HUD: it fades out (and lets taps through) while any HudCover is shown, and back
// in when the last one goes. Needs a CanvasGroup beside it.
class HudFader : public Engine::Behaviour {
 public:
  float seconds = 0.15f;

  void Awake() override;
  void LateUpdate() override;

  void Add(HudCover* cover);
  // Some cover is shown now.
  bool Covered() const;

 private:
  Engine::Ref<Engine::CanvasGroup> group_;
  std::vector<Engine::Ref<HudCover>> covers_;
  bool hidden_ = false;
};

// On a popup that covers the level (a result, the second chance): the HUD steps aside while it
// is shown.
class HudCover : public Engine::Behaviour {
 public:
  void OnEnable() override;
};

// A full-screen picture that stands in for a loading screen just gone and fades away, so the new
// scene appears instead of cutting in. It covers by itself each time a loading panel
// (LoadingSceneUI) made under `panels` has gone, and at its start when `coveredAtStart` (the
// launch screen before it lived in another scene).
class ScreenVeil : public Engine::Behaviour {
 public:
  float seconds = 0.45f;
  bool coveredAtStart = false;
  // The loading panels it follows: objects made under this transform.
  Engine::Ref<Engine::Transform> panels;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // Shows the picture at once and fades it out.
  void Cover();
  // The picture's opacity now.
  float Opacity() const;

 private:
  Engine::Ref<Engine::Image> image_;
  Engine::Ref<Engine::GameObject> panel_;  // The loading panel being followed ...
  bool following_ = false;                 // ... since it was seen.
  float alpha_ = 1.0f;                     // As authored.
};
