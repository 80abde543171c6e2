// The paintable hand model every workshop stage works on: its paintable pieces in a fixed order
// (saved paint k belongs to piece k), the dirt marks of the cleaning, the finish effect, and the
// drag that turns it.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/input/event_system.hpp"
#include "engine/paint/paint.hpp"
#include "game/save/game_data_local.hpp"

class HandPaint : public Engine::Behaviour {
 public:
  std::vector<Engine::Ref<Engine::PaintableTexture>> paintableTextures;
  // The dirt marks: each child is one, with a collider tagged "Clear".
  Engine::Ref<Engine::Transform> m_TriggerClear;
  Engine::Ref<Engine::GameObject> m_Effect;
  int m_HandId = 0;
  int m_PaintId = 0;
  Engine::Quaternion m_OriginRotation;

  void Start() override;

  // The slot's old decoration for the cleaning: its stencil `texture`, or its saved paint.
  void Load(const DataLocal::DataSlotHand& slot, const std::shared_ptr<Engine::Texture2D>& texture);
  // The cleaning is done: the old decoration and its saved images are gone.
  void OnFinishClear();
  // Fresh paintable textures named after the slot, for painting and stickers / the stencil.
  void ClearTexture(const DataLocal::DataSlotHand& slot);
  void ClearMaterial(const DataLocal::DataSlotHand& slot);
  // Every piece shows `texture` on a white material.
  void SetTexture(const std::shared_ptr<Engine::Texture2D>& texture);
  void ClearSave();
  // Back to the rotation it started with, and the finish effect.
  void SetEffect();
  Engine::Transform* TriggerClear() const { return m_TriggerClear.Get(); }

 private:
  void SetRotateEnabled(bool enabled);
  void SetSaveNames();
};

// Turns the hand model by dragging it: the press point is kept, so the model follows the
// pointer without drift.
class RotateHand : public Engine::Behaviour, public Engine::IColliderPointerHandler {
 public:
  Engine::Ref<Engine::Transform> m_HandPaint;
  float speedRotate = 1.0f;
  float reverse = 1.0f;
  Engine::Vector3 mouseOffset, rotation, rotationHand;
  Engine::Vector3 posOldMouse;
  bool isRotate = false;

  void Update() override;
  void OnColliderPress(const Engine::PointerEventData& data) override;
  void OnColliderRelease(const Engine::PointerEventData& data) override;

  // Remainder by 360 keeping the sign, then into -180..180.
  static float WrapAngle(float degrees);
};
