// The paint-and-sticker stage root.
#include "game/workshop/sticker.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/log.hpp"
#include "engine/paint/paint.hpp"
#include "game/hand/texture_hand.hpp"
#include "game/save/game_data.hpp"
#include "game/workshop/hand_paint.hpp"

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

void Sticker::Save() {
  if (!m_DataSlot) return;
  const auto paintables = GetComponentsInChildren<Engine::PaintableTexture>(true);
  for (size_t k = 0; k < paintables.size(); ++k) {
    paintables[k]->SetSaveName(
        HandLook::SaveName(m_DataSlot->Id, m_DataSlot->PaintID, static_cast<int>(k)));
    paintables[k]->Save();
  }
  if (!DataLocal::GameData::Data) return;
  for (const auto& entry : DataLocal::GameData::Data->SlotHands)
    if (entry && entry->Id == m_DataSlot->Id && entry->PaintID == m_DataSlot->PaintID)
      entry->IsStencil = false;
}
