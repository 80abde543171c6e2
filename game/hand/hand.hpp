// The hand models: the level hand (a grabber part that flies out on its cable, with a grip the
// animator closes on "Hold") and the home hand that turns slowly on its stand.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animator.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/render.hpp"
#include "game/hand/texture_hand.hpp"

class Hand : public Engine::Behaviour {
 public:
  // The grabber part that flies out and carries what it holds.
  Engine::Ref<Engine::Transform> hand;
  // The model's renderers in the order of its painted textures.
  std::vector<Engine::Ref<Engine::MeshRenderer>> renderers;
  // The grip's animator; found among the descendants at wake-up when not set.
  Engine::Ref<Engine::Animator> animator;

  void Awake() override;
  // Sets the animator's "Hold" parameter: the grip closes while true.
  void SetAnimHold(bool isActive);
  // Shows a saved slot: `texture` is the hand type's stencil texture at the slot's TextureID.
  void LoadPaintID(const DataLocal::DataSlotHand& slot,
                   const std::shared_ptr<Engine::Texture2D>& texture);
};

class HandHome : public Engine::Behaviour {
 public:
  bool isRotation = true;
  float speedRotation = 18.0f;  // Degrees a second about the vertical.
  std::vector<Engine::Ref<Engine::MeshRenderer>> renderers;
  int Id = 0;

  void Update() override;
  void LoadPaintID(const DataLocal::DataSlotHand& slot,
                   const std::shared_ptr<Engine::Texture2D>& texture);
  // Called before the model is replaced; nothing to undo.
  void SetActivated() {}
};
