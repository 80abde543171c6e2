// The paint-and-sticker stage root.
#include "game/workshop/sticker.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/paint/paint.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/save/game_data.hpp"
#include "game/workshop/hand_paint.hpp"
#include "game/workshop/workshop_common.hpp"

// Builds the hand model to be painted, moves it with a pinch and stores the result. Initialized
// must come first: it sets the slot that Save names its textures after and the transform that
// Update moves. When either is absent, the method that needs it returns without doing anything.
void Sticker::Initialized(const DataHandConfig* handConfig,
                          std::shared_ptr<DataLocal::DataSlotHand> dataSlot) {
  m_DataSlot = std::move(dataSlot);
  if (handConfig == nullptr || !handConfig->HandPaint || !m_DataSlot) {
    Engine::Log::Warning("The sticker stage has no hand model to paint");
    return;
  }
  Engine::GameObject* model = handConfig->HandPaint->Instantiate(GetTransform());
  HandPaint* hand = model != nullptr ? model->GetComponent<HandPaint>() : nullptr;
  if (hand == nullptr) {
    Engine::Log::Error("The paint model of hand type " + std::to_string(handConfig->Id) +
                       " has no HandPaint");
    return;
  }
  hand->ClearTexture(*m_DataSlot);
  m_HandPaint = model->GetTransform();
}

float Sticker::PinchZ(float z, Engine::Vector2 p0, Engine::Vector2 d0, Engine::Vector2 p1,
                      Engine::Vector2 d1, float min, float max) {
  const float current = Engine::Vector2::Distance(p0, p1);
  // Taking each finger's movement off its position gives the distance one frame ago, so no state
  // is kept between frames. Fingers going from 300 to 400 pixels apart take z from 1.0 to 0.9;
  // closing them raises it. The limits must satisfy min <= max for std::clamp.
  const float previous = Engine::Vector2::Distance(p0 - d0, p1 - d1);
  return std::clamp(z - (current - previous) * 0.001f, min, max);
}

void Sticker::Update() {
  Engine::Transform* model = m_HandPaint.Get();
  if (model == nullptr || Engine::Input::GetTouchCount() < 2) return;
  const Engine::Finger* a = nullptr;
  const Engine::Finger* b = nullptr;
  for (const Engine::Finger& f : Engine::Input::GetFingers()) {
    // Fingers not touching are skipped, and the first two that touch make the pinch. With fewer
    // than two, b stays null and the model keeps its place.
    if (!f.touching) continue;
    (a == nullptr ? a : b) = &f;
    if (b != nullptr) break;
  }
  if (b == nullptr) return;
  Engine::Vector3 at = model->GetLocalPosition();
  at.z = PinchZ(at.z, a->screenPosition, a->screenDelta, b->screenPosition, b->screenDelta,
                distanceMin, distanceMax);
  model->SetLocalPosition(at);
}

void Sticker::Save() {
  if (!m_DataSlot) return;
  const auto paintables = GetComponentsInChildren<Engine::PaintableTexture>(true);
  for (size_t k = 0; k < paintables.size(); ++k) {
    // The name is built from Id, PaintID and the texture's position k in the list, so a change in
    // the order of the paintables would change which name each one gets. It must be set before
    // Save writes under it.
    paintables[k]->SetSaveName(
        HandLook::SaveName(m_DataSlot->Id, m_DataSlot->PaintID, static_cast<int>(k)));
    paintables[k]->Save();
  }
  if (const auto entry = Workshop::FindSlotEntry(m_DataSlot.get())) entry->IsStencil = false;
}
