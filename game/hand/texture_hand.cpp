// Saved hand looks: preference-store names, Base64, and applying a slot to renderers.
#include "game/hand/texture_hand.hpp"

#include <charconv>

#include "engine/core/log.hpp"
#include "engine/core/prefs.hpp"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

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

namespace Base64 {

std::string Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v =
        (uint8_t(bytes[i]) << 16) | (uint8_t(bytes[i + 1]) << 8) | uint8_t(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  if (i < bytes.size()) {
    uint32_t v = uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= uint8_t(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

bool Decode(std::string_view text, std::string& out) {
  if (text.size() % 4 != 0) return false;
  std::string result;
  result.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    int s[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        s[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return false;  // Data after padding.
      s[k] = Sextet(c);
      if (s[k] < 0) return false;
    }
    const uint32_t v = (s[0] << 18) | (s[1] << 12) | (s[2] << 6) | s[3];
    result += static_cast<char>((v >> 16) & 0xff);
    if (pad < 2) result += static_cast<char>((v >> 8) & 0xff);
    if (pad < 1) result += static_cast<char>(v & 0xff);
  }
  out = std::move(result);
  return true;
}

}  // namespace Base64

std::string LoadTexture::LoadBytes(std::string_view saveName) {
  const std::string text = Engine::Prefs::GetString(saveName);
  if (text.empty()) return {};
  std::string bytes;
  if (!Base64::Decode(text, bytes)) {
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
  if (slot.IsStencil) {
    for (const auto& r : renderers)
      if (Engine::MeshRenderer* renderer = r.Get())
        if (auto material = renderer->GetMaterial()) {
          material->SetMainTexture(texture);
          material->SetColor(Engine::Color::White());
        }
    return;
  }
  for (size_t k = 0; k < renderers.size(); ++k) {
    Engine::MeshRenderer* renderer = renderers[k].Get();
    if (renderer == nullptr) continue;
    auto material = renderer->GetMaterial();
    if (!material) continue;
    if (slot.IsClear) material->SetMainTexture(nullptr);
    const std::string bytes =
        LoadTexture::LoadBytes(SaveName(slot.Id, slot.PaintID, static_cast<int>(k)));
    if (auto painted = LoadTexture::LoadFromData(bytes)) material->SetMainTexture(painted);
  }
}

}  // namespace HandLook
