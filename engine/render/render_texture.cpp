// Textures for cameras to draw into.
#include "engine/render/render_texture.hpp"

#include <algorithm>
#include <utility>

namespace Engine {

// Passes alpha 0 explicitly because Texture2D::Create fills with opaque white by default. A 0 x 64
// request comes out as 1 x 64.
std::shared_ptr<Texture2D> RenderTexture::Create(int width, int height, std::string name) {
  auto texture =
      Texture2D::Create(std::max(1, width), std::max(1, height), Color32(255, 255, 255, 0));
  texture->name = std::move(name);
  texture->filter = FilterMode::Bilinear;
  texture->wrap = WrapMode::Clamp;
  return texture;
}

}  // namespace Engine
