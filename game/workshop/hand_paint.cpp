// The paintable hand model and its drag-to-turn.
#include "game/workshop/hand_paint.hpp"

#include <cmath>

#include "engine/core/application.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/render/render.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/save/game_data.hpp"
#include "game/workshop/diy_manager.hpp"
#include "game/workshop/workshop_common.hpp"

namespace {

using Workshop::SetShown;

}  // namespace

// ---------------------------------------------------------------------------------------------
// HandPaint

void HandPaint::Start() {
  // SetEffect turns the model back to this rotation, whatever dragging came in between.
  m_OriginRotation = GetTransform()->GetRotation();
}

void HandPaint::SetRotateEnabled(bool enabled) {
  for (RotateHand* r : GetComponentsInChildren<RotateHand>(true))
    r->SetEnabled(enabled);
}

// A save name is made of the hand Id, the paint Id and the piece's index, so both Ids must be set
// before this runs. An empty reference still uses up its index, and reordering the pieces would
// change which saved paint each one gets.
void HandPaint::SetSaveNames() {
  for (size_t k = 0; k < paintableTextures.size(); ++k)
    if (Engine::PaintableTexture* p = paintableTextures[k].Get())
      p->SetSaveName(HandLook::SaveName(m_HandId, m_PaintId, static_cast<int>(k)));
}

void HandPaint::Load(const DataLocal::DataSlotHand& slot,
                     const std::shared_ptr<Engine::Texture2D>& texture) {
  m_HandId = slot.Id;
  m_PaintId = slot.PaintID;
  SetShown(m_TriggerClear.Get(), true);
  SetShown(m_Effect, false);
  SetRotateEnabled(false);
  SetSaveNames();
  // A stencilled slot shows one texture on all pieces, so it returns before any saved paint is
  // loaded.
  if (slot.IsStencil) {
    SetTexture(texture);
    return;
  }
  for (const auto& ref : paintableTextures) {
    Engine::PaintableTexture* p = ref.Get();
    if (p == nullptr) continue;
    // Only a slot marked IsClear loses the piece's main texture here; otherwise that texture stays
    // as it was.
    if (slot.IsClear) p->SetMainTexture(nullptr);
    p->Activate();
    p->Load();
  }
}

void HandPaint::OnFinishClear() {
  for (const auto& ref : paintableTextures)
    if (Engine::PaintableTexture* p = ref.Get()) {
      p->SetMainTexture(nullptr);
      p->ClearSave();
    }
  SetShown(m_Effect, true);
}

// Takes over the slot's Ids as Load does, but loads no saved paint, hides the dirt marks and lets
// the player turn the model.
void HandPaint::ClearTexture(const DataLocal::DataSlotHand& slot) {
  m_HandId = slot.Id;
  m_PaintId = slot.PaintID;
  SetShown(m_TriggerClear.Get(), false);
  SetShown(m_Effect, false);
  SetRotateEnabled(true);
  SetSaveNames();
  for (const auto& ref : paintableTextures)
    if (Engine::PaintableTexture* p = ref.Get()) {
      p->SetMainTexture(nullptr);
      p->Activate();
    }
}

void HandPaint::ClearMaterial(const DataLocal::DataSlotHand& slot) {
  ClearTexture(slot);
}

void HandPaint::SetTexture(const std::shared_ptr<Engine::Texture2D>& texture) {
  for (const auto& ref : paintableTextures)
    if (Engine::PaintableTexture* p = ref.Get()) {
      p->SetMainTexture(texture);
      // White leaves the texture's own colours untinted. A piece without a renderer or material
      // still gets the texture.
      if (auto* renderer = p->GetComponent<Engine::MeshRenderer>())
        if (auto material = renderer->GetMaterial()) material->SetColor(Engine::Color::White());
    }
}

void HandPaint::ClearSave() {
  for (const auto& ref : paintableTextures)
    if (Engine::PaintableTexture* p = ref.Get()) p->ClearSave();
}

// Start must have run before this, since it fills m_OriginRotation.
void HandPaint::SetEffect() {
  GetTransform()->SetRotation(m_OriginRotation);
  SetShown(m_Effect, true);
}

// ---------------------------------------------------------------------------------------------
// RotateHand

float RotateHand::WrapAngle(float degrees) {
  // The remainder lies strictly between -360 and 360, so a single correction is enough: 270
  // becomes -90, -200 becomes 160 and 725 becomes 5.
  float a = std::fmod(degrees, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

void RotateHand::OnColliderPress(const Engine::PointerEventData&) {
  Engine::Transform* model = m_HandPaint.Get();
  if (model == nullptr) return;
  // Update works out the turn from this point and these angles, not from the previous frame, so
  // small errors don't add up.
  posOldMouse = Engine::Input::GetMousePosition();
  rotationHand = model->GetEulerAngles();
  isRotate = true;
  if (Workshop::GuidanceOn())
    if (DIYManager* diy = Engine::GameObject::FindObjectOfType<DIYManager>())
      diy->ActiveTutorialRotate(false);
}

void RotateHand::OnColliderRelease(const Engine::PointerEventData&) {
  isRotate = false;
}

void RotateHand::Update() {
  Engine::Transform* model = m_HandPaint.Get();
  // A second finger only pauses the turn: isRotate stays set, so the drag goes on from the same
  // press point once one finger is left.
  if (!isRotate || model == nullptr || Engine::Input::GetTouchCount() > 1) return;
  const Engine::Vector3 now = model->GetEulerAngles();
  const Engine::Vector3 offset = Engine::Input::GetMousePosition() - posOldMouse;
  // The halving is done in integers, so a size of 1 gives 0; the check below keeps the divisions
  // away from zero.
  const float halfHeight = static_cast<float>(Engine::Screen::Height() / 2);
  const float halfWidth = static_cast<float>(Engine::Screen::Width() / 2);
  if (halfHeight <= 0.0f || halfWidth <= 0.0f) return;
  const float s = now.y > 180.0f ? -1.0f : 1.0f;
  rotation.x = speedRotate * (s * reverse * offset.y * 180.0f) / halfHeight;
  // With speedRotate and reverse at 1, a drag of half the screen width to the right gives -180
  // degrees, and the same drag to the left gives 180.
  rotation.y = speedRotate * (reverse * offset.x * -180.0f) / halfWidth;
  // The vertical drag, held in rotation.x, goes into the z angle. The x angle is only wrapped.
  model->SetEulerAngles({WrapAngle(now.x), WrapAngle(rotationHand.y + rotation.y),
                         WrapAngle(rotationHand.z + rotation.x)});
}
