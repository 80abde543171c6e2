// Decoding PNG from bytes nobody checked: hand-made files for each way a file can lie, and the
// kinds of PNG that must still decode (grey, palette, 16 bits, interlaced, split image data).
#include "engine/render/png_codec.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/texture.hpp"

namespace {

using Engine::Texture2D;

uint32_t Crc(const std::string& bytes) {
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
  }
  return c ^ 0xffffffffu;
}

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(Crc(type + data));
}

// A zlib stream of stored (uncompressed) blocks, so any rows can be written without a compressor.
std::string Zlib(const std::string& raw) {
  std::string out = "\x78\x01";
  size_t at = 0;
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 65535);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xff);
    out += static_cast<char>(n >> 8);
    out += static_cast<char>(~n & 0xff);
    out += static_cast<char>((~n >> 8) & 0xff);
    out += raw.substr(at, n);
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  return out + Be32((b << 16) | a);
}

const std::string kSignature = "\x89PNG\r\n\x1a\n";

std::string Header(uint32_t w, uint32_t h, int depth, int colour, int interlace = 0) {
  return Chunk("IHDR", Be32(w) + Be32(h) + static_cast<char>(depth) + static_cast<char>(colour) +
                           std::string(2, '\0') + static_cast<char>(interlace));
}

// A whole file: the header, `before` (palettes and the like), the rows as one IDAT, IEND.
std::string Png(const std::string& header, const std::string& rows,
                const std::string& before = "") {
  return kSignature + header + before + Chunk("IDAT", Zlib(rows)) + Chunk("IEND", "");
}

// One RGBA row of 2 pixels, filter 0.
const std::string kRow("\0\xff\x00\x00\xff\x00\x00\xff\x80", 9);

TEST(PngCodec, FilesThatLieAreRefusedBeforeAnyPixelMemoryIsTaken) {
  const std::string good = Png(Header(2, 1, 8, 6), kRow);
  std::string badCrc = good;
  badCrc[kSignature.size() + 10] ^= 1;  // A byte of the header's width.
  std::string huge = kSignature + Header(2, 1, 8, 6) + Be32(0x7fffff00) + "IDAT" + Zlib(kRow);
  const struct {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a JPEG", std::string("\xff\xd8\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00", 15),
       "Not a PNG image"},
      {"an image data chunk claiming 2 GiB", huge, "runs past the end"},
      {"a damaged header", badCrc, "is damaged"},
      {"8192 pixels wide", Png(Header(8192, 8192, 8, 6), kRow), "over the limit of 4096"},
      {"4097 pixels high", Png(Header(1, 4097, 8, 6), kRow), "over the limit of 4096"},
      {"no pixels", Png(Header(0, 1, 8, 6), kRow), "no pixels"},
      {"16-bit palette", Png(Header(2, 1, 16, 3), kRow), "which PNG does not have"},
      {"interlace method 2", Png(Header(2, 1, 8, 6, 2), kRow), "interlace method"},
      {"no header first", kSignature + Chunk("IDAT", Zlib(kRow)) + Header(2, 1, 8, 6),
       "does not start with its header"},
      {"two headers", Png(Header(2, 1, 8, 6), kRow, Header(2, 1, 8, 6)), "second"},
      {"no end", kSignature + Header(2, 1, 8, 6) + Chunk("IDAT", Zlib(kRow)), "no IEND"},
      {"no image data", kSignature + Header(2, 1, 8, 6) + Chunk("IEND", ""), "no image data"},
      {"an unknown critical chunk", Png(Header(2, 1, 8, 6), kRow, Chunk("CgBI", "1234")),
       "critical chunk 'CgBI'"},
      {"image data split by another chunk",
       kSignature + Header(2, 1, 8, 6) + Chunk("IDAT", "\x78") + Chunk("tEXt", "a\0b") +
           Chunk("IDAT", Zlib(kRow).substr(1)) + Chunk("IEND", ""),
       "split by other chunks"},
      {"a palette image without its palette", Png(Header(2, 1, 8, 3), "\0\0\0"), "decoded"},
      {"rows cut short", Png(Header(2, 2, 8, 6), kRow), "decoded"},
      // A stream that inflates past its picture (a 1x1 image with a megabyte of rows) stops at
      // what the header allows instead of taking the memory.
      {"image data beyond the picture", Png(Header(1, 1, 8, 6), std::string(1 << 20, '\0')),
       "decoded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Engine::Png::Decode(c.bytes, Texture2D::kMaxDimension, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_TRUE(Engine::Png::Decode(good, 4096, &error)) << error;
}

TEST(PngCodec, EveryKindOfPngTheGameMayBeGivenDecodesToRgbaBottomRowFirst) {
  const std::string zero(1, '\0');
  const std::string palette = Chunk("PLTE", std::string("\x10\x20\x30\x40\x50\x60", 6)) +
                              Chunk("tRNS", std::string("\xff\x80", 2));
  const struct {
    const char* what;
    std::string bytes;
    uint32_t bottomLeft, topRight;  // RGBA as 0xRRGGBBAA.
  } cases[] = {
      {"RGBA with empty image data chunks around the data",
       kSignature + Header(2, 2, 8, 6) + Chunk("IDAT", "") + Chunk("IDAT", Zlib(kRow + kRow)) +
           Chunk("IDAT", "") + Chunk("tEXt", "Comment\0hi") + Chunk("IEND", ""),
       0xff0000ff, 0x0000ff80},
      {"grey, 1 bit", Png(Header(2, 2, 1, 0), zero + "\x40" + zero + "\x80"), 0xffffffff,
       0xffffffff},
      {"palette with transparency", Png(Header(2, 1, 8, 3), std::string("\0\0\1", 3), palette),
       0x102030ff, 0x40506080},
      {"16 bits RGB", Png(Header(1, 1, 16, 2), zero + "\x12\x34\x56\x78\x9a\xbc"), 0x12569aff,
       0x12569aff},
      {"grey and alpha, interlaced", Png(Header(1, 1, 8, 4, 1), zero + "\x7f\x40"), 0x7f7f7f40,
       0x7f7f7f40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    auto t = Texture2D::Decode(c.bytes, &error);
    ASSERT_NE(t, nullptr) << error;
    auto rgba = [](Engine::Color32 p) {
      return (uint32_t{p.r} << 24) | (uint32_t{p.g} << 16) | (uint32_t{p.b} << 8) | p.a;
    };
    EXPECT_EQ(rgba(t->GetPixel(0, 0)), c.bottomLeft);
    EXPECT_EQ(rgba(t->GetPixel(t->Width() - 1, t->Height() - 1)), c.topRight);
  }
}

TEST(PngCodec, TheEncoderWritesWhatTheDecoderReadsBackAtTheLargestSize) {
  Texture2D big(Texture2D::kMaxDimension, 3, Engine::Color32(1, 2, 3, 4));
  big.SetPixel(0, 0, Engine::Color32(9, 8, 7, 6));
  auto back = Texture2D::Decode(big.EncodePNG());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Width(), Texture2D::kMaxDimension);
  EXPECT_EQ(back->GetPixel(0, 0), Engine::Color32(9, 8, 7, 6));
  EXPECT_EQ(back->GetPixel(5, 2), Engine::Color32(1, 2, 3, 4));
  // A smaller limit of the caller's holds too.
  std::string error;
  EXPECT_EQ(Texture2D::Decode(big.EncodePNG(), &error, 2048), nullptr);
  EXPECT_NE(error.find("over the limit of 2048"), std::string::npos);
}

}  // namespace
