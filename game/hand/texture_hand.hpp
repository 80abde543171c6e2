// How a hand model shows a saved slot: the texture set of each hand type, the preference-store
// names of a slot's painted textures, reading them back, and applying a slot's look to a list of
// renderers (shared by the level hand and the home hand).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/render.hpp"
#include "engine/render/texture.hpp"
#include "game/save/game_data_local.hpp"

// The stencil textures of one hand type; `ID` is the hand's Id in decimal.
struct TextureHand {
  std::string ID;
  std::vector<std::shared_ptr<Engine::Texture2D>> texture2Ds;
};

class LoadTexture {
 public:
  // The stored Base64 text under `saveName`, decoded; empty when there is none or it is not
  // valid Base64 (logged).
  static std::string LoadBytes(std::string_view saveName);
  // A texture decoded from PNG bytes; null for no data or bytes that are not an image (logged).
  static std::shared_ptr<Engine::Texture2D> LoadFromData(std::string_view bytes);
};

namespace HandLook {

// "Hand" + id + "_" + paintId + "_" + index, decimal without leading zeros: Hand12_3_2.
std::string SaveName(int id, int paintId, int textureIndex);

// The texture a slot's stencil uses for a hand type: texture2Ds[TextureID] of the entry whose ID
// reads as `handId`, index 0 for a negative TextureID; null when there is no such entry or
// texture.
std::shared_ptr<Engine::Texture2D> StencilTexture(const std::vector<TextureHand>& textures,
                                                  int handId, int textureId);
// The first entry whose ID reads as `handId`, or null.
const TextureHand* FindTextureSet(const std::vector<TextureHand>& textures, int handId);
// Whether an entry whose ID reads as `handId` exists.
bool HasTextureEntry(const std::vector<TextureHand>& textures, int handId);

// A stencil slot gives every renderer `texture` on a white material; otherwise each renderer k
// loses its main texture when the slot is cleared and takes its saved paint k when there is one
// (on a white material: the painted image holds the model's colours too).
// Each renderer gets its own material, so models sharing a material are not changed.
void Apply(const std::vector<Engine::Ref<Engine::MeshRenderer>>& renderers,
           const DataLocal::DataSlotHand& slot, const std::shared_ptr<Engine::Texture2D>& texture);

}  // namespace HandLook
