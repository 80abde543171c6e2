// Texture pixels and image coding through stb_image / stb_image_write.
#include "engine/render/texture.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/core/files.hpp"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace Engine {

namespace {
void SetError(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
}
void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                             static_cast<size_t>(size));
}
}  // namespace

Texture2D::Texture2D(int width, int height, Color32 fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill) {}

std::shared_ptr<Texture2D> Texture2D::Create(int width, int height, Color32 fill) {
  return std::make_shared<Texture2D>(width, height, fill);
}

std::shared_ptr<Texture2D> Texture2D::Decode(std::string_view bytes, std::string* error,
                                             int maxDimension) {
  auto tex = std::make_shared<Texture2D>(0, 0);
  std::string err;
  int w = 0, h = 0, comp = 0;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    SetError(error, "The image is empty or too large to decode");
    return nullptr;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  // Check the declared size before decoding, so a hostile header cannot take the memory.
  if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
    SetError(error, std::string("Not a PNG or JPEG image: ") + stbi_failure_reason());
    return nullptr;
  }
  if (w <= 0 || h <= 0 || w > maxDimension || h > maxDimension) {
    SetError(error, "The image is " + std::to_string(w) + "x" + std::to_string(h) +
                        ", over the limit of " + std::to_string(maxDimension) + " pixels a side");
    return nullptr;
  }
  if (!tex->LoadImage(bytes, &err)) {
    SetError(error, err);
    return nullptr;
  }
  return tex;
}

bool Texture2D::LoadImage(std::string_view bytes, std::string* error) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    SetError(error, "The image is empty or too large to decode");
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  int len = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, len, &w, &h, &comp) || w <= 0 || h <= 0 || w > kMaxDimension ||
      h > kMaxDimension) {
    SetError(error,
             "Not a decodable image within " + std::to_string(kMaxDimension) + " pixels a side");
    return false;
  }
  stbi_set_flip_vertically_on_load_thread(1);  // Row 0 is the bottom.
  stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
  stbi_set_flip_vertically_on_load_thread(0);
  if (px == nullptr) {
    SetError(error, std::string("The image could not be decoded: ") + stbi_failure_reason());
    return false;
  }
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  std::memcpy(pixels_.data(), px, pixels_.size() * 4);
  stbi_image_free(px);
  Apply();
  return true;
}

std::string Texture2D::EncodePNG() const {
  std::string out;
  if (width_ == 0 || height_ == 0) return out;
  stbi_flip_vertically_on_write(1);
  stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, pixels_.data(), width_ * 4);
  stbi_flip_vertically_on_write(0);
  return out;
}

bool Texture2D::SavePNG(const std::string& path, std::string* error) const {
  std::string png = EncodePNG();
  if (png.empty()) {
    SetError(error, "Cannot encode an empty texture");
    return false;
  }
  return Files::WriteAtomically(path, png, error);
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (pixels_.empty()) return {};
  x = std::max(0, std::min(x, width_ - 1));
  y = std::max(0, std::min(y, height_ - 1));
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (pixels_.empty()) return Color::Clear();
  if (wrap == WrapMode::Repeat) {
    u -= std::floor(u);
    v -= std::floor(v);
  }
  float fx = u * static_cast<float>(width_) - 0.5f, fy = v * static_cast<float>(height_) - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  auto at = [&](int x, int y) {
    if (wrap == WrapMode::Repeat) {
      x = ((x % width_) + width_) % width_;
      y = ((y % height_) + height_) % height_;
    }
    return GetPixel(x, y).ToColor();
  };
  Color a = Color::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), tx);
  Color b = Color::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return Color::LerpUnclamped(a, b, ty);
}

void Texture2D::Fill(Color32 c) {
  std::fill(pixels_.begin(), pixels_.end(), c);
}

void Texture2D::Apply() {
  fullVersion_ = ++version_;
}

void Texture2D::ApplyRows(int firstRow, int lastRow) {
  firstRow = std::max(0, firstRow);
  lastRow = std::min(height_ - 1, lastRow);
  if (firstRow > lastRow) return;
  ++version_;
  rowChanges_[version_ % kRowHistory] = RowChange{version_, firstRow, lastRow};
}

bool Texture2D::ChangedRowsSince(uint64_t version, int* firstRow, int* lastRow) const {
  if (version < fullVersion_ || version >= version_ || version_ - version > kRowHistory)
    return false;
  int first = height_, last = -1;
  for (uint64_t v = version + 1; v <= version_; ++v) {
    const RowChange& c = rowChanges_[v % kRowHistory];
    if (c.version != v) return false;
    first = std::min(first, c.first);
    last = std::max(last, c.last);
  }
  *firstRow = first;
  *lastRow = last;
  return first <= last;
}

void Texture2D::Resize(int width, int height, Color32 fill) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
  Apply();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    s->rect =
        Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    s->name = texture->name;
  }
  s->texture = std::move(texture);
  s->border = border;
  return s;
}

Rect Sprite::UvRect() const {
  if (!texture || texture->Width() == 0 || texture->Height() == 0) return Rect(0, 0, 1, 1);
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

}  // namespace Engine
