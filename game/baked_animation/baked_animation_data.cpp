// Baked animation data: the clip lookup and the bounds of the baked poses.
#include "game/baked_animation/baked_animation_data.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

void BakedAnimationData::SetData(std::shared_ptr<Engine::Mesh> newMesh,
                                 std::shared_ptr<Engine::Texture2D> newTexture,
                                 std::vector<ClipData> newClipDatas, float newMagnitude) {
  mesh = std::move(newMesh);
  texture = std::move(newTexture);
  clipDatas = std::move(newClipDatas);
  magnitude = newMagnitude;
  dictData.clear();  // A lookup of the old list would name clips this data no longer holds.
}

void BakedAnimationData::CacheDict() const {
  if (!dictData.empty()) return;
  for (size_t i = 0; i < clipDatas.size(); ++i)
    dictData[clipDatas[i].Name()] = i;
}

const ClipData* BakedAnimationData::GetClipData(std::string_view name) const {
  CacheDict();
  auto it = dictData.find(std::string(name));
  if (it == dictData.end()) {
    Engine::Log::Error("Baked animation '" + GetName() + "' has no clip '" + std::string(name) +
                       "'");
    return nullptr;
  }
  return &clipDatas[it->second];
}

const ClipData* BakedAnimationData::GetClipData(int index) const {
  if (index < 0 || index >= AnimCount()) {
    Engine::Log::Error("Baked animation '" + GetName() + "' has no clip " + std::to_string(index) +
                       " (it has " + std::to_string(AnimCount()) + ")");
    return nullptr;
  }
  return &clipDatas[static_cast<size_t>(index)];
}

const ClipData* BakedAnimationData::DefaultClip() const {
  for (const ClipData& c : clipDatas)
    if (c.IsDefault()) return &c;
  return nullptr;
}

Engine::Bounds BakedAnimationData::PoseBounds(const Engine::Texture2D& texture, float magnitude,
                                              const std::vector<ClipData>& clips, int vertexCount) {
  Engine::Bounds b;
  bool any = false;
  const int columns = std::min(vertexCount, texture.Width());
  for (const ClipData& clip : clips)
    for (int row = std::max(0, clip.FrameStart());
         row <= std::min(clip.FrameEnd(), texture.Height() - 1); ++row)
      for (int x = 0; x < columns; ++x) {
        const Engine::Color32 c = texture.GetPixel(x, row);
        const Engine::Vector3 p((c.r / 255.0f - 0.5f) * magnitude,
                                (c.g / 255.0f - 0.5f) * magnitude,
                                (c.b / 255.0f - 0.5f) * magnitude);
        if (any) {
          b.Encapsulate(p);
        } else {
          b = Engine::Bounds(p, Engine::Vector3::Zero());
          any = true;
        }
      }
  return b;
}
