// PNG decoding behind a chunk check and an allocation allowance, and PNG encoding, over
// stb_image and stb_image_write.
#include "engine/render/png_codec.hpp"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

// ---------------------------------------------------------------------------------------------
// The allowance: what stb_image may still hold during the current decode. Each block carries its
// size in front of it, so a free gives its bytes back.

namespace Engine::Png::Allowance {

thread_local size_t t_left = 0;
constexpr size_t kHeader = 16;  // Keeps malloc's alignment for what follows.

void* Allocate(size_t n) {
  if (n > t_left) return nullptr;
  auto* block = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &n, sizeof n);
  t_left -= n;
  return block + kHeader;
}

void Free(void* p) {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  size_t n;
  std::memcpy(&n, block, sizeof n);
  t_left += n;
  std::free(block);
}

// Frees a block outside a decode (the picture handed on), leaving the allowance alone.
void Release(void* p) {
  if (p != nullptr) std::free(static_cast<unsigned char*>(p) - kHeader);
}

void* Reallocate(void* p, size_t n) {
  if (p == nullptr) return Allocate(n);
  unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
  size_t old;
  std::memcpy(&old, block, sizeof old);
  if (n > old && n - old > t_left) return nullptr;
  auto* grown = static_cast<unsigned char*>(std::realloc(block, n + kHeader));
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, &n, sizeof n);
  t_left = t_left + old - n;
  return grown + kHeader;
}

}  // namespace Engine::Png::Allowance

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_MALLOC(n) ::Engine::Png::Allowance::Allocate(n)
#define STBI_REALLOC(p, n) ::Engine::Png::Allowance::Reallocate(p, n)
#define STBI_FREE(p) ::Engine::Png::Allowance::Free(p)
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine::Png {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

void SetError(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
}

uint32_t Be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((v >> shift) & 0xff);
}

uint32_t Crc(const unsigned char* p, size_t n) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i)
    c = table[(c ^ p[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

void PutChunk(std::string& out, const char* type, std::string_view data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.append(type, 4);
  out.append(data);
  PutBe32(out, Crc(reinterpret_cast<const unsigned char*>(out.data() + start), 4 + data.size()));
}

struct Header {
  uint32_t width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;

  int Channels() const {
    switch (colour) {
      case 2:
        return 3;
      case 4:
        return 2;
      case 6:
        return 4;
      default:
        return 1;  // Grey, or palette indices.
    }
  }
  // The bytes of image data a whole picture inflates to (each row with its filter byte).
  size_t RawBytes() const {
    const size_t row = (size_t{width} * static_cast<size_t>(Channels() * depth) + 7) / 8 + 1;
    return row * height;
  }
};

// Reads IHDR's 13 bytes; the reason when they are no PNG header within `maxDimension`.
std::string ReadHeader(const unsigned char* p, int maxDimension, Header& h) {
  h.width = Be32(p);
  h.height = Be32(p + 4);
  h.depth = p[8];
  h.colour = p[9];
  h.interlace = p[12];
  if (h.width == 0 || h.height == 0) return "The image has no pixels";
  if (h.width > static_cast<uint32_t>(maxDimension) ||
      h.height > static_cast<uint32_t>(maxDimension))
    return "The image is " + std::to_string(h.width) + "x" + std::to_string(h.height) +
           ", over the limit of " + std::to_string(maxDimension) + " pixels a side";
  const int d = h.depth;
  bool valid = false;
  switch (h.colour) {
    case 0:
      valid = d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
      break;
    case 3:
      valid = d == 1 || d == 2 || d == 4 || d == 8;
      break;
    case 2:
    case 4:
    case 6:
      valid = d == 8 || d == 16;
      break;
    default:
      break;
  }
  if (!valid)
    return "The PNG header gives colour type " + std::to_string(h.colour) + " at " +
           std::to_string(d) + " bits, which PNG does not have";
  if (p[10] != 0 || p[11] != 0 || h.interlace > 1)
    return "The PNG header gives a compression, filter or interlace method PNG does not have";
  return {};
}

// The file rebuilt from the chunks that make the picture, after checking every chunk; nothing
// (with the reason) for bytes that are not a whole PNG within the limit.
std::optional<std::string> Rebuild(std::string_view bytes, int maxDimension, Header& h,
                                   std::string* error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t size = bytes.size();
  if (size < sizeof kSignature || std::memcmp(p, kSignature, sizeof kSignature) != 0) {
    SetError(error, "Not a PNG image");
    return std::nullopt;
  }
  std::string palette, transparency, data;
  bool header = false, end = false, dataDone = false;
  for (size_t at = sizeof kSignature; at < size && !end;) {
    if (size - at < 12) {
      SetError(error, "The PNG is cut short");
      return std::nullopt;
    }
    const uint32_t length = Be32(p + at);
    const unsigned char* type = p + at + 4;
    const std::string name(reinterpret_cast<const char*>(type), 4);
    if (length > size - at - 12) {
      SetError(error, "The PNG chunk '" + name + "' runs past the end of the file");
      return std::nullopt;
    }
    const unsigned char* body = type + 4;
    if (Crc(type, 4 + size_t{length}) != Be32(body + length)) {
      SetError(error, "The PNG chunk '" + name + "' is damaged (its CRC does not match)");
      return std::nullopt;
    }
    const std::string_view content(reinterpret_cast<const char*>(body), length);
    if (!header && name != "IHDR") {
      SetError(error, "The PNG does not start with its header");
      return std::nullopt;
    }
    if (name == "IDAT") {
      if (dataDone) {
        SetError(error, "The PNG's image data is split by other chunks");
        return std::nullopt;
      }
      data.append(content);
    } else {
      dataDone = !data.empty() || dataDone;
      if (name == "IHDR") {
        if (header || length != 13) {
          SetError(error, "The PNG has a second or a malformed header");
          return std::nullopt;
        }
        if (std::string why = ReadHeader(body, maxDimension, h); !why.empty()) {
          SetError(error, why);
          return std::nullopt;
        }
        header = true;
      } else if (name == "IEND") {
        end = true;
      } else if (name == "PLTE" || name == "tRNS") {
        if (!data.empty()) {
          SetError(error, "The PNG's " + name + " comes after its image data");
          return std::nullopt;
        }
        (name == "PLTE" ? palette : transparency) = content;
      } else if ((type[0] & 0x20) == 0) {
        SetError(error, "The PNG has a critical chunk '" + name + "' this decoder does not know");
        return std::nullopt;
      }
      // Any other chunk is ancillary (text, colour profiles, times) and plays no part here.
    }
    at += 12 + size_t{length};
  }
  if (!end || data.empty()) {
    SetError(error, end ? "The PNG has no image data" : "The PNG is cut short (no IEND)");
    return std::nullopt;
  }
  std::string out(reinterpret_cast<const char*>(kSignature), sizeof kSignature);
  out.reserve(sizeof kSignature + 3 * 12 + 13 + palette.size() + transparency.size() + data.size());
  unsigned char ihdr[13];
  const unsigned char* source = p + sizeof kSignature + 8;  // IHDR is the first chunk.
  std::memcpy(ihdr, source, sizeof ihdr);
  PutChunk(out, "IHDR", std::string_view(reinterpret_cast<const char*>(ihdr), sizeof ihdr));
  if (!palette.empty()) PutChunk(out, "PLTE", palette);
  if (!transparency.empty()) PutChunk(out, "tRNS", transparency);
  PutChunk(out, "IDAT", data);
  PutChunk(out, "IEND", {});
  return out;
}

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}

}  // namespace

std::optional<Image> Decode(std::string_view bytes, int maxDimension, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX) / 2) {
    SetError(error, "The image is empty or too large to decode");
    return std::nullopt;
  }
  Header h;
  std::optional<std::string> png = Rebuild(bytes, maxDimension, h, error);
  if (!png) return std::nullopt;
  // What a decode of this picture holds at most: the joined image data, the inflated rows
  // (twice over for an interlaced picture, whose passes run a little past the plain size) and
  // two pictures' worth of pixels while it converts them.
  const size_t pixels = size_t{h.width} * h.height * 4 * (h.depth == 16 ? 2 : 1);
  Allowance::t_left =
      2 * png->size() + (h.interlace ? 2 : 1) * h.RawBytes() + 2 * pixels + (size_t{64} << 10);
  int w = 0, hgt = 0, comp = 0;
  stbi_set_flip_vertically_on_load_thread(1);  // Row 0 is the bottom.
  stbi_uc* px = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png->data()),
                                      static_cast<int>(png->size()), &w, &hgt, &comp, 4);
  stbi_set_flip_vertically_on_load_thread(0);
  if (px == nullptr) {
    SetError(error, std::string("The image could not be decoded: ") + stbi_failure_reason());
    return std::nullopt;
  }
  Image image;
  image.width = w;
  image.height = hgt;
  image.rgba = std::unique_ptr<uint8_t, void (*)(void*)>(px, &Allowance::Release);
  return image;
}

std::string Encode(const uint8_t* rgba, int width, int height) {
  std::string out;
  if (width <= 0 || height <= 0) return out;
  // From the top row down, through a negative stride: the writer's own flip is a setting shared
  // by every thread.
  const int stride = width * 4;
  const uint8_t* top = rgba + static_cast<size_t>(stride) * static_cast<size_t>(height - 1);
  stbi_write_png_to_func(AppendBytes, &out, width, height, 4, top, -stride);
  return out;
}

}  // namespace Engine::Png
