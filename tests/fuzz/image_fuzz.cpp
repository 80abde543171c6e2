// Feeds arbitrary bytes to the image decoder: it may refuse them, never crash, hang or take
// memory beyond what the header allows; a picture it accepts encodes and decodes back the same.
// Each input is tried as it is and with its chunks' CRCs made right, so that mutations get past
// the CRC check to the decoder behind it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/texture.hpp"
#include "tests/fuzz/fuzz_support.hpp"

using Engine::Texture2D;

namespace {

uint32_t Crc(const unsigned char* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

// The bytes with the CRC of every whole chunk after the signature recomputed.
std::string WithCrcs(std::string bytes) {
  auto* p = reinterpret_cast<unsigned char*>(bytes.data());
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const size_t length =
        (size_t{p[at]} << 24) | (size_t{p[at + 1]} << 16) | (size_t{p[at + 2]} << 8) | p[at + 3];
    if (length > bytes.size() - at - 12) break;
    const uint32_t crc = Crc(p + at + 4, 4 + length);
    for (int k = 0; k < 4; ++k)
      p[at + 8 + length + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
    at += 12 + length;
  }
  return bytes;
}

void Try(std::string_view bytes) {
  auto t = Texture2D::Decode(bytes);
  if (!t) return;
  FuzzSupport::Check(
      t->Width() <= Texture2D::kMaxDimension && t->Height() <= Texture2D::kMaxDimension,
      "a picture within the size limit");
  // Small pictures only: the encoder is not under test and a large one is slow.
  if (static_cast<size_t>(t->Width()) * static_cast<size_t>(t->Height()) > (1u << 16)) return;
  auto back = Texture2D::Decode(t->EncodePNG());
  FuzzSupport::Check(back && back->Pixels() == t->Pixels(), "a decoded picture round-trips");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzSupport::Setup();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Try(bytes);
  const std::string fixed = WithCrcs(bytes);
  if (fixed != bytes) Try(fixed);
  return 0;
}
