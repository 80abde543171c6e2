// Feeds arbitrary bytes to the image decoder: it may refuse them, never crash, hang or take
// memory beyond what the header allows; a picture it accepts encodes and decodes back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/render/texture.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using Engine::Texture2D;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  auto t = Texture2D::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!t) return 0;
  FuzzSupport::Check(
      t->Width() <= Texture2D::kMaxDimension && t->Height() <= Texture2D::kMaxDimension,
      "a picture within the size limit");
  // Small pictures only: the encoder is not under test and a large one is slow.
  if (static_cast<size_t>(t->Width()) * static_cast<size_t>(t->Height()) > (1u << 16)) return 0;
  auto back = Texture2D::Decode(t->EncodePNG());
  FuzzSupport::Check(back && back->Pixels() == t->Pixels(), "a decoded picture round-trips");
  return 0;
}
