// Baked animation data: the clips of one character inside a baked position texture (each clip a
// run of rows, a row a sampled frame, a column a vertex) with the static mesh that plays them and
// the scale of the positions. Made by the baking tool (animation_to_texture.hpp) or loaded from
// its saved output; played by BakedAnimator.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/asset.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

// One clip inside a baked texture.
class ClipData {
 public:
  ClipData() = default;
  ClipData(std::string name, float duration, int frameStart, int frameEnd, float speed, bool loop,
           bool isDefault)
      : name(std::move(name)),
        duration(duration),
        frameStart(frameStart),
        frameEnd(frameEnd),
        speed(speed),
        loop(loop),
        isDefault(isDefault) {}

  // The clip's name, the key for playing it.
  const std::string& Name() const { return name; }
  // Seconds of the source clip.
  float Duration() const { return duration; }
  // The clip's first and last texture rows (both included).
  int FrameStart() const { return frameStart; }
  int FrameEnd() const { return frameEnd; }
  float Speed() const { return speed; }
  bool Loop() const { return loop; }
  // The clip played first.
  bool IsDefault() const { return isDefault; }
  void SetDefault(bool value) { isDefault = value; }

 private:
  std::string name;
  float duration = 0.0f;
  int frameStart = 0;
  int frameEnd = 0;
  float speed = 1.0f;
  bool loop = false;
  bool isDefault = false;
};

class BakedAnimationData : public Engine::Asset {
 public:
  std::shared_ptr<Engine::Mesh> mesh;
  std::shared_ptr<Engine::Texture2D> texture;
  float magnitude = 1.0f;
  // Animators keep pointers to these while they play: set the list before they start.
  std::vector<ClipData> clipDatas;

  void SetData(std::shared_ptr<Engine::Mesh> mesh, std::shared_ptr<Engine::Texture2D> texture,
               std::vector<ClipData> clipDatas, float magnitude);
  const std::shared_ptr<Engine::Mesh>& Mesh() const { return mesh; }
  const std::shared_ptr<Engine::Texture2D>& Texture() const { return texture; }
  float Magnitude() const { return magnitude; }

  // Fills the lookup by name when it is empty; a later clip of a name replaces an earlier one.
  void CacheDict() const;
  // The named clip; null with an error logged when the data has no such clip.
  const ClipData* GetClipData(std::string_view name) const;
  // The clip at `index`; null with an error logged when out of range.
  const ClipData* GetClipData(int index) const;
  int AnimCount() const { return static_cast<int>(clipDatas.size()); }
  // The first clip marked default, or null.
  const ClipData* DefaultClip() const;

  // Where the first `vertexCount` columns of the clips' rows place the vertices: the bounds a
  // mesh drawn from them needs for culling.
  static Engine::Bounds PoseBounds(const Engine::Texture2D& texture, float magnitude,
                                   const std::vector<ClipData>& clips, int vertexCount);

 private:
  // Filled on first use, so a data asset read from disk needs no load step.
  mutable std::unordered_map<std::string, size_t> dictData;
};
