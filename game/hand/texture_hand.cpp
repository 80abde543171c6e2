// Saved hand looks: preference-store names, Base64, and applying a slot to renderers.
#include "game/hand/texture_hand.hpp"

#include <charconv>

#include "engine/core/base64.hpp"
#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"

namespace {

bool ParseId(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

const TextureHand* FindEntry(const std::vector<TextureHand>& textures, int handId) {
  for (const TextureHand& t : textures) {
    int id = 0;
    if (ParseId(t.ID, id) && id == handId) return &t;
  }
  return nullptr;
}

}  // namespace

std::string LoadTexture::LoadBytes(std::string_view saveName) {
  const std::string text = Engine::Prefs::GetString(saveName);
  if (text.empty()) return {};
  std::string bytes;
  if (!Engine::Base64::Decode(text, bytes)) {
    Engine::Log::Warning("The saved paint '" + std::string(saveName) +
                         "' is not valid Base64; the hand keeps its colours");
    return {};
  }
  return bytes;
}

std::shared_ptr<Engine::Texture2D> LoadTexture::LoadFromData(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  std::string error;
  auto texture = Engine::Texture2D::Decode(bytes, &error);
  if (!texture) Engine::Log::Warning("A saved paint is not an image: " + error);
  return texture;
}

namespace HandLook {

std::string SaveName(int id, int paintId, int textureIndex) {
  return "Hand" + std::to_string(id) + "_" + std::to_string(paintId) + "_" +
         std::to_string(textureIndex);
}

const TextureHand* FindTextureSet(const std::vector<TextureHand>& textures, int handId) {
  return FindEntry(textures, handId);
}

bool HasTextureEntry(const std::vector<TextureHand>& textures, int handId) {
  return FindEntry(textures, handId) != nullptr;
}

std::shared_ptr<Engine::Texture2D> StencilTexture(const std::vector<TextureHand>& textures,
                                                  int handId, int textureId) {
  const TextureHand* entry = FindEntry(textures, handId);
  if (entry == nullptr) return nullptr;
  const size_t index = textureId < 0 ? 0 : static_cast<size_t>(textureId);
  return index < entry->texture2Ds.size() ? entry->texture2Ds[index] : nullptr;
}

void Apply(const std::vector<Engine::Ref<Engine::MeshRenderer>>& renderers,
           const DataLocal::DataSlotHand& slot, const std::shared_ptr<Engine::Texture2D>& texture) {
  const std::string shows = "A hand model shows slot " + std::to_string(slot.Id) + "_" +
                            std::to_string(slot.PaintID) + ": ";
  if (slot.IsStencil) {
    for (const auto& r : renderers)
      if (Engine::MeshRenderer* renderer = r.Get())
        if (auto material = renderer->GetMaterial()) {
          material->SetMainTexture(texture);
          material->SetColor(Engine::Color::White());
        }
    Engine::Log::Info(shows + "stencil texture " + std::to_string(slot.TextureID) + " (" +
                      (texture ? texture->name : std::string("missing")) + ")");
    return;
  }
  int painted = 0;
  for (size_t k = 0; k < renderers.size(); ++k) {
    Engine::MeshRenderer* renderer = renderers[k].Get();
    if (renderer == nullptr) continue;
    auto material = renderer->GetMaterial();
    if (!material) continue;
    if (slot.IsClear) material->SetMainTexture(nullptr);
    const std::string bytes =
        LoadTexture::LoadBytes(SaveName(slot.Id, slot.PaintID, static_cast<int>(k)));
    if (auto image = LoadTexture::LoadFromData(bytes)) {
      // The saved image holds the whole look, the model's own colour included.
      material->SetMainTexture(image);
      material->SetColor(Engine::Color::White());
      ++painted;
    }
  }
  Engine::Log::Info(shows + "saved paint on " + std::to_string(painted) + " of " +
                    std::to_string(renderers.size()) + " pieces");
}

}  // namespace HandLook
