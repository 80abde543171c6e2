// TrueType fonts through stb_truetype.
#include "engine/text/font.hpp"

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "engine/core/files.hpp"
#include "engine/core/log.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace Engine {

struct Font::Impl {
  std::string data;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  float Scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }

  // The font's own units per glyph and pair, looked up in its tables once: every text is laid
  // out again whenever it is drawn at a new size, and a kerning lookup walks the font's tables.
  int UnscaledAdvance(uint32_t cp) {
    if (cp < kAscii && asciiAdvance[cp] != kUnknown) return asciiAdvance[cp];
    if (cp >= kAscii)
      if (auto it = advances.find(cp); it != advances.end()) return it->second;
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info, static_cast<int>(cp), &adv, &lsb);
    if (cp < kAscii)
      asciiAdvance[cp] = adv;
    else
      advances.emplace(cp, adv);
    return adv;
  }
  int UnscaledKerning(uint32_t left, uint32_t right) {
    const uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
    if (auto it = kerning.find(key); it != kerning.end()) return it->second;
    const int kern =
        stbtt_GetCodepointKernAdvance(&info, static_cast<int>(left), static_cast<int>(right));
    kerning.emplace(key, kern);
    return kern;
  }

  static constexpr uint32_t kAscii = 128;
  static constexpr int kUnknown = INT_MIN;
  std::array<int, kAscii> asciiAdvance = [] {
    std::array<int, kAscii> a;
    a.fill(kUnknown);
    return a;
  }();
  std::unordered_map<uint32_t, int> advances;
  std::unordered_map<uint64_t, int> kerning;
};

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
  std::vector<uint32_t> out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    auto c = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
      cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
      len = 4;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

void AppendUtf8(uint32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

std::string EncodeUtf8(const std::vector<uint32_t>& cps, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i)
    AppendUtf8(cps[i], out);
  return out;
}

std::shared_ptr<Font> LoadDefault(const char* file) {
  std::vector<std::string> dirs;
  if (const char* env = std::getenv("HG_FONT_DIR"); env != nullptr && *env != '\0')
    dirs.emplace_back(env);
  dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
  dirs.emplace_back("fonts");  // Beside the executable's working directory (the web build's files).
  for (const std::string& d : dirs) {
    std::string path = Files::Join(d, file);
    if (!Files::Exists(path)) continue;
    std::string error;
    if (auto f = Font::Load(path, &error)) return f;
    Log::Error(error);
  }
  Log::Error(std::string("No font file '") + file +
             "' found (install fonts-dejavu-core or set HG_FONT_DIR); texts will not be drawn");
  return nullptr;
}

}  // namespace

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* error) {
  auto data = Files::ReadAll(path, error);
  if (!data) return nullptr;
  auto font = FromMemory(std::move(*data), error);
  if (font) font->name_ = path;
  return font;
}

std::shared_ptr<Font> Font::FromMemory(std::string data, std::string* error) {
  std::shared_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  font->impl_->data = std::move(data);
  const auto* bytes = reinterpret_cast<const unsigned char*>(font->impl_->data.data());
  int offset = font->impl_->data.size() >= 12 ? stbtt_GetFontOffsetForIndex(bytes, 0) : -1;
  if (offset < 0 || !stbtt_InitFont(&font->impl_->info, bytes, offset)) {
    if (error != nullptr) *error = "Not a TrueType font";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&font->impl_->info, &font->impl_->ascent, &font->impl_->descent,
                        &font->impl_->lineGap);
  return font;
}

std::shared_ptr<Font> Font::Default() {
  static std::once_flag once;
  static std::shared_ptr<Font> font;
  std::call_once(once, [] { font = LoadDefault("DejaVuSans.ttf"); });
  return font;
}

std::shared_ptr<Font> Font::DefaultBold() {
  static std::once_flag once;
  static std::shared_ptr<Font> font;
  std::call_once(once, [] {
    font = LoadDefault("DejaVuSans-Bold.ttf");
    if (!font) font = Default();
  });
  return font;
}

float Font::Ascent(float size) const {
  return static_cast<float>(impl_->ascent) * impl_->Scale(size);
}
float Font::Descent(float size) const {
  return static_cast<float>(impl_->descent) * impl_->Scale(size);
}
float Font::LineHeight(float size) const {
  return static_cast<float>(impl_->ascent - impl_->descent + impl_->lineGap) * impl_->Scale(size);
}

float Font::Advance(uint32_t cp, float size) const {
  return static_cast<float>(impl_->UnscaledAdvance(cp)) * impl_->Scale(size);
}

bool Font::HasGlyph(uint32_t codepoint) const {
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0;
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  return static_cast<float>(impl_->UnscaledKerning(left, right)) * impl_->Scale(size);
}

std::vector<Font::PlacedGlyph> Font::LayoutLine(std::string_view text, float size) const {
  std::vector<uint32_t> cps = DecodeUtf8(text);
  std::vector<PlacedGlyph> out;
  out.reserve(cps.size());
  float x = 0.0f;
  for (size_t i = 0; i < cps.size(); ++i) {
    float adv = Advance(cps[i], size);
    if (i + 1 < cps.size()) adv += Kerning(cps[i], cps[i + 1], size);
    out.push_back({cps[i], x, adv});
    x += adv;
  }
  return out;
}

float Font::MeasureWidth(std::string_view text, float size) const {
  float widest = 0.0f, x = 0.0f;
  std::vector<uint32_t> cps = DecodeUtf8(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    if (cps[i] == '\n') {
      widest = std::max(widest, x);
      x = 0.0f;
      continue;
    }
    x += Advance(cps[i], size);
    if (i + 1 < cps.size() && cps[i + 1] != '\n') x += Kerning(cps[i], cps[i + 1], size);
  }
  return std::max(widest, x);
}

std::vector<std::string> Font::WrapLines(std::string_view text, float size, float maxWidth) const {
  std::vector<std::string> lines;
  std::vector<uint32_t> cps = DecodeUtf8(text);
  size_t lineStart = 0;
  size_t i = 0;
  while (i <= cps.size()) {
    // Find the end of this paragraph.
    size_t end = i;
    while (end < cps.size() && cps[end] != '\n')
      ++end;
    if (maxWidth <= 0.0f) {
      lines.push_back(EncodeUtf8(cps, i, end));
    } else {
      lineStart = i;
      while (lineStart < end) {
        float x = 0.0f;
        size_t j = lineStart, lastSpace = std::string::npos;
        while (j < end) {
          float adv =
              Advance(cps[j], size) + (j > lineStart ? Kerning(cps[j - 1], cps[j], size) : 0.0f);
          if (x + adv > maxWidth && j > lineStart) break;
          if (cps[j] == ' ') lastSpace = j;
          x += adv;
          ++j;
        }
        if (j >= end) {
          lines.push_back(EncodeUtf8(cps, lineStart, end));
          lineStart = end;
          break;
        }
        // Break at the space that did not fit, else at the last space, else inside the word.
        size_t cut =
            cps[j] == ' '
                ? j
                : (lastSpace != std::string::npos && lastSpace > lineStart ? lastSpace : j);
        lines.push_back(EncodeUtf8(cps, lineStart, cut));
        lineStart = cut;
        while (lineStart < end && cps[lineStart] == ' ')
          ++lineStart;
      }
      if (i == end) lines.emplace_back();  // An empty paragraph is an empty line.
    }
    i = end + 1;
  }
  return lines;
}

Font::GlyphBitmap Font::Rasterize(uint32_t cp, float size) const {
  GlyphBitmap g;
  float scale = impl_->Scale(size);
  int x0, y0, x1, y1;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  g.width = std::max(0, x1 - x0);
  g.height = std::max(0, y1 - y0);
  g.xOffset = x0;
  g.yOffset = y0;
  g.advance = Advance(cp, size);
  if (g.width > 0 && g.height > 0) {
    g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    stbtt_MakeCodepointBitmap(&impl_->info, g.alpha.data(), g.width, g.height, g.width, scale,
                              scale, static_cast<int>(cp));
  }
  return g;
}

}  // namespace Engine
