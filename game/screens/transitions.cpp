// Fades between screens: popups' dims, the HUD under a result, the veil after a loading screen.
#include "game/screens/transitions.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/tween/tween.hpp"
#include "game/screens/game_ui.hpp"

using Engine::Ref;

// ---------------------------------------------------------------------------------------------
// FadeInGraphic

void FadeInGraphic::Awake() {
  // The graphic's own alpha must be read before OnEnable sets it to 0, since it is the value the
  // fade ends on.
  if (auto* g = GetComponent<Engine::Graphic>()) alpha_ = g->GetColor().a;
}

void FadeInGraphic::OnEnable() {
  auto* g = GetComponent<Engine::Graphic>();
  if (g == nullptr) return;
  // Ends a fade left from an earlier enable; two running at once would both write the alpha.
  Engine::Tweens::Kill(this, false);
  g->SetColor(g->GetColor().WithAlpha(0.0f));
  Ref<Engine::Graphic> graphic = g;
  // Unscaled time lets the fade run even while game time is stopped.
  Engine::Tweens::Value(0.0f, alpha_, seconds,
                        [graphic](float a) {
                          if (graphic) graphic->SetColor(graphic->GetColor().WithAlpha(a));
                        })
      .SetUnscaled(true)
      .SetTarget(this);
}

// Puts the full alpha back when the object is hidden partway: with alpha_ 0.8 and the fade at 0.4,
// the color returns to 0.8.
void FadeInGraphic::OnDisable() {
  Engine::Tweens::Kill(this, false);
  if (auto* g = GetComponent<Engine::Graphic>()) g->SetColor(g->GetColor().WithAlpha(alpha_));
}

// ---------------------------------------------------------------------------------------------
// FadeInGroup

void FadeInGroup::OnEnable() {
  auto* group = GetComponent<Engine::CanvasGroup>();
  if (group == nullptr) return;
  Engine::Tweens::Kill(this, false);
  group->SetAlpha(kFrom);
  Ref<Engine::CanvasGroup> ref = group;
  Engine::Tweens::Value(kFrom, 1.0f, seconds,
                        [ref](float a) {
                          if (ref) ref->SetAlpha(a);
                        })
      .SetEase(Engine::Ease::OutQuad)
      .SetUnscaled(true)
      .SetTarget(this);
}

// The resting alpha of a group is taken to be 1, not a remembered value as in FadeInGraphic.
void FadeInGroup::OnDisable() {
  Engine::Tweens::Kill(this, false);
  if (auto* group = GetComponent<Engine::CanvasGroup>()) group->SetAlpha(1.0f);
}

// ---------------------------------------------------------------------------------------------
// HudFader and HudCover

void HudFader::Awake() {
  group_ = GetComponent<Engine::CanvasGroup>();
}

// A cover registers every time it is enabled, so the search keeps it to one entry however often it
// is shown.
void HudFader::Add(HudCover* cover) {
  if (cover == nullptr) return;
  for (const Ref<HudCover>& c : covers_)
    if (c.Get() == cover) return;
  covers_.emplace_back(cover);
}

// One visible cover is enough. With two popups open, closing one keeps the HUD hidden until the
// other goes too.
bool HudFader::Covered() const {
  return std::any_of(covers_.begin(), covers_.end(),
                     [](const Ref<HudCover>& c) { return c && c->IsActiveAndEnabled(); });
}

void HudFader::LateUpdate() {
  // Covers that are gone for good leave the list; hidden ones stay until they come back.
  std::erase_if(covers_, [](const Ref<HudCover>& c) { return !c; });
  // Checked every frame, but the fade starts only when the answer differs from hidden_. Restarting
  // it each frame would keep it from finishing.
  const bool hide = Covered();
  Engine::CanvasGroup* group = group_.Get();
  if (group == nullptr || hide == hidden_) return;
  hidden_ = hide;
  // Switched at once, not when the fade ends, so a HUD that is fading out already takes no taps.
  group->SetBlocksRaycasts(!hide);
  Engine::Tweens::Kill(this, false);
  Ref<Engine::CanvasGroup> ref = group;
  // Starts from the current alpha, so a change of direction partway does not jump: a HUD at 0.6
  // goes from 0.6 back to 1.
  Engine::Tweens::To([ref] { return ref ? ref->GetAlpha() : 0.0f; },
                     [ref](float a) {
                       if (ref) ref->SetAlpha(a);
                     },
                     hide ? 0.0f : 1.0f, seconds)
      .SetUnscaled(true)
      .SetTarget(this);
}

// No matching removal is needed on disable, because Covered ignores covers that are not active and
// enabled.
void HudCover::OnEnable() {
  if (auto* fader = Engine::GameObject::FindObjectOfType<HudFader>(true)) fader->Add(this);
}

// ---------------------------------------------------------------------------------------------
// ScreenVeil

void ScreenVeil::Awake() {
  image_ = GetComponent<Engine::Image>();
  if (Engine::Image* image = image_.Get()) {
    // The alpha is remembered before the image is made transparent below; Cover needs it as its
    // starting value.
    alpha_ = image->GetColor().a;
    image->SetRaycastTarget(false);  // Never in the way of a tap.
    image->SetColor(image->GetColor().WithAlpha(0.0f));
  }
}

void ScreenVeil::Start() {
  if (coveredAtStart) Cover();
}

// Alternates between two states: looking for an active loading screen under `panels`, and
// following the one found until it is gone. When it goes, the veil covers the screen and the
// search resumes in the same call.
void ScreenVeil::LateUpdate() {
  Engine::Transform* under = panels.Get();
  if (under == nullptr) return;
  if (following_) {
    if (panel_) return;  // Still loading.
    following_ = false;
    Cover();
  }
  for (Engine::Transform* child : under->Children())
    if (child->GetGameObject()->ActiveSelf() &&
        child->GetGameObject()->GetComponent<LoadingSceneUI>() != nullptr) {
      panel_ = child->GetGameObject();
      following_ = true;
      return;
    }
}

void ScreenVeil::Cover() {
  Engine::Image* image = image_.Get();
  if (image == nullptr) return;
  // Later siblings draw on top, so the veil is moved to the end to lie over panels added since.
  GetTransform()->SetAsLastSibling();
  Engine::Tweens::Kill(this, false);
  image->SetColor(image->GetColor().WithAlpha(alpha_));
  Ref<Engine::Image> ref = image;
  // The ease starts slowly, so the veil holds at first: halfway through the time it still has
  // three quarters of alpha_.
  Engine::Tweens::Value(alpha_, 0.0f, seconds,
                        [ref](float a) {
                          if (ref) ref->SetColor(ref->GetColor().WithAlpha(a));
                        })
      .SetEase(Engine::Ease::InQuad)
      .SetUnscaled(true)
      .SetTarget(this);
}

// Reads the image's present alpha, so it follows a running fade; without an image it is 0.
float ScreenVeil::Opacity() const {
  const Engine::Image* image = image_.Get();
  return image != nullptr ? image->GetColor().a : 0.0f;
}
