// Render to texture: textures a camera draws into (Camera::SetTargetTexture), which images, raw
// images and materials then show like any other texture.
//
// What the camera draws lives on the GPU. The texture's pixels in memory are what shows before
// the camera's first drawing and wherever nothing is drawn (the headless renderer); drawings are
// not read back into them, so a screenshot is the way to see one in a test.
#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.hpp"

namespace Engine {

class RenderTexture {
 public:
  // A texture of `width` x `height` for a camera to draw into, transparent until it does.
  // Sizes below 1 are raised to 1.
  static std::shared_ptr<Texture2D> Create(int width, int height, std::string name);
};

}  // namespace Engine
