// Texture pixels, with PNG coding through png_codec.
#include "engine/render/texture.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/files.hpp"
#include "engine/render/png_codec.hpp"

namespace Engine {

namespace {
void SetError(std::string* error, const std::string& what) {
  if (error != nullptr) *error = what;
}
static_assert(sizeof(Color32) == 4, "pixels are copied as RGBA bytes");

// Decodes completely before touching the texture, so a failure leaves its size, pixels and version
// as they were. Decode and LoadImage both rely on this.
bool Load(Texture2D& texture, std::string_view bytes, int maxDimension, std::string* error) {
  // A caller can lower the size limit but not raise it past kMaxDimension.
  std::optional<Png::Image> image =
      Png::Decode(bytes, std::min(maxDimension, Texture2D::kMaxDimension), error);
  if (!image) return false;
  texture.Resize(image->width, image->height);
  std::memcpy(texture.MutablePixels().data(), image->rgba.get(),
              texture.MutablePixels().size() * sizeof(Color32));
  // Resize already moved the version, but before the pixels were copied in; this marks the copied
  // content as a full change.
  texture.Apply();
  return true;
}
}  // namespace

// The pixel count is computed from the clamped members, which works because width_ and height_ are
// declared before pixels_. A negative size gives an empty texture.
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
  if (!Load(*tex, bytes, maxDimension, error)) return nullptr;
  return tex;
}

bool Texture2D::LoadImage(std::string_view bytes, std::string* error) {
  return Load(*this, bytes, kMaxDimension, error);
}

std::string Texture2D::EncodePNG() const {
  return Png::Encode(reinterpret_cast<const uint8_t*>(pixels_.data()), width_, height_);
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
  // GetPixelBilinear leans on this clamp when a neighbour falls outside a Clamp texture.
  x = std::max(0, std::min(x, width_ - 1));
  y = std::max(0, std::min(y, height_ - 1));
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

void Texture2D::SetPixel(int x, int y, Color32 c) {
  // Unlike GetPixel, coordinates outside are ignored rather than clamped. The version stays put,
  // so the caller still has to call Apply or ApplyRows.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = c;
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
  if (pixels_.empty()) return Color::Clear();
  if (wrap == WrapMode::Repeat) {
    u -= std::floor(u);
    v -= std::floor(v);
  }
  // Texel centres sit at half coordinates: with width 4, u = 0.125 gives fx = 0, exactly texel 0,
  // while u = 0.5 gives 1.5, an even mix of texels 1 and 2.
  float fx = u * static_cast<float>(width_) - 0.5f, fy = v * static_cast<float>(height_) - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  auto at = [&](int x, int y) {
    if (wrap == WrapMode::Repeat) {
      // The remainder of a negative number is negative in C++, hence the added width: x = -1 with
      // width 4 becomes 3.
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
  // Raising fullVersion_ to the new version makes ChangedRowsSince answer false for every older
  // one.
  fullVersion_ = ++version_;
}

void Texture2D::ApplyRows(int firstRow, int lastRow) {
  firstRow = std::max(0, firstRow);
  lastRow = std::min(height_ - 1, lastRow);
  if (firstRow > lastRow) return;
  ++version_;
  // The history is a ring indexed by version, so version 18 overwrites the slot of version 2.
  rowChanges_[version_ % kRowHistory] = RowChange{version_, firstRow, lastRow};
}

// Merges the remembered ranges into one span, which may take in unchanged rows: changes to rows
// 2-3 and 10-12 give 2-12. An up-to-date version also returns false, so compare Version() first.
// The outputs are written only once every range has been found.
bool Texture2D::ChangedRowsSince(uint64_t version, int* firstRow, int* lastRow) const {
  if (version < fullVersion_ || version >= version_ || version_ - version > kRowHistory)
    return false;
  int first = height_, last = -1;
  for (uint64_t v = version + 1; v <= version_; ++v) {
    const RowChange& c = rowChanges_[v % kRowHistory];
    // The stamp proves that the slot still holds this version's range and not another's.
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
  // Old pixels are discarded, neither kept nor scaled.
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
  Apply();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Vector4 border) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    s->rect =
        Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    // The name and size must be read before the pointer is moved into the sprite below.
    s->name = texture->name;
  }
  s->texture = std::move(texture);
  s->border = border;
  return s;
}

Rect Sprite::UvRect() const {
  // Without a texture, or with an empty one, the full unit square avoids a division by zero.
  if (!texture || texture->Width() == 0 || texture->Height() == 0) return Rect(0, 0, 1, 1);
  float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
  // For example, x = 32 and width = 64 in a texture 128 wide give 0.25 and 0.5.
  return Rect(rect.x / w, rect.y / h, rect.width / w, rect.height / h);
}

}  // namespace Engine
