// Textures: RGBA8 pixels in memory with PNG encoding and decoding, and sprites cut from them.
// Row 0 is the bottom row (texture coordinate v = 0), as the game's texture coordinates expect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/math.hpp"

namespace Engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture2D {
 public:
  // Decoded images larger than this on a side are refused before any pixel memory is taken.
  static constexpr int kMaxDimension = 4096;

  Texture2D(int width, int height, Color32 fill = Color32(255, 255, 255, 255));
  static std::shared_ptr<Texture2D> Create(int width, int height,
                                           Color32 fill = Color32(255, 255, 255, 255));
  // Decodes PNG bytes (see png_codec.hpp: every chunk is checked and the memory a decode may take
  // is fixed by the header before any is taken); null with `error` set on failure. Pictures over
  // `maxDimension` (at most kMaxDimension) pixels a side are refused.
  static std::shared_ptr<Texture2D> Decode(std::string_view bytes, std::string* error = nullptr,
                                           int maxDimension = kMaxDimension);
  // Replaces size and pixels with the decoded PNG; false (content unchanged) on failure.
  bool LoadImage(std::string_view bytes, std::string* error = nullptr);
  // PNG bytes of the current pixels (row 0 written last, so the file shows the texture upright).
  std::string EncodePNG() const;
  bool SavePNG(const std::string& path, std::string* error = nullptr) const;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Coordinates are clamped to the texture.
  Color32 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color32 c);
  // Bilinear sample at texture coordinates, honouring the wrap mode.
  Color GetPixelBilinear(float u, float v) const;
  const std::vector<Color32>& Pixels() const { return pixels_; }
  std::vector<Color32>& MutablePixels() { return pixels_; }
  void Fill(Color32 c);
  void Resize(int width, int height, Color32 fill = Color32(0, 0, 0, 0));

  // Call after changing pixels: renderers re-upload when the version moves.
  void Apply();
  // Call after changing only rows `firstRow` to `lastRow` (inclusive, clamped): a renderer that
  // holds a recent version uploads just the rows changed since.
  void ApplyRows(int firstRow, int lastRow);
  uint64_t Version() const { return version_; }
  // The rows changed since `version`, when only rows changed since then and the changes are
  // still remembered (the last kRowHistory); false when the whole texture must be uploaded.
  bool ChangedRowsSince(uint64_t version, int* firstRow, int* lastRow) const;
  static constexpr int kRowHistory = 16;

  std::string name;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Clamp;

 private:
  int width_ = 0, height_ = 0;
  std::vector<Color32> pixels_;
  uint64_t version_ = 1;
  // The row ranges of the latest ApplyRows calls, by the version each made; a full Apply
  // forgets them.
  struct RowChange {
    uint64_t version = 0;
    int first = 0, last = -1;
  };
  RowChange rowChanges_[kRowHistory];
  uint64_t fullVersion_ = 1;  // The version the last full change made.
};

// A rectangle of a texture, in pixels, with a border for nine-slice drawing.
struct Sprite {
  std::shared_ptr<Texture2D> texture;
  Rect rect;       // Pixels; origin at the bottom left of the texture.
  Vector4 border;  // Left, bottom, right, top, in pixels.
  float pixelsPerUnit = 100.0f;
  std::string name;

  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Vector4 border = {});
  Vector2 Size() const { return rect.Size(); }
  // The rect in texture coordinates (0..1).
  Rect UvRect() const;
};

}  // namespace Engine
