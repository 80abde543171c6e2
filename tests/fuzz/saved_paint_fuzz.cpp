// Feeds arbitrary text to a painted hand's saved entry (Base64 PNG in the preference store), as
// a hand shown in a level reads it: it may be no picture, never a crash or a picture over the
// size limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/prefs.hpp"
#include "game/hand/texture_hand.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  const std::string name = HandLook::SaveName(7, 0, 0);
  Engine::Prefs::SetString(name, std::string_view(reinterpret_cast<const char*>(data), size));
  auto texture = LoadTexture::LoadFromData(LoadTexture::LoadBytes(name));
  if (texture)
    FuzzSupport::Check(texture->Width() <= Engine::Texture2D::kMaxDimension &&
                           texture->Height() <= Engine::Texture2D::kMaxDimension,
                       "a saved paint within the size limit");
  return 0;
}
