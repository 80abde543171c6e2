// The GL ES 3 renderer's render targets: one framebuffer per texture a camera draws into (its
// colour texture and a depth-stencil buffer), made on first use, made again when the texture's
// size changes, and released once the texture is gone. Only GL ES 3.0 features, so WebGL 2 runs
// it too. Included by the GL ES 3 renderer only.
#pragma once

#include <GLES3/gl3.h>

#include <memory>
#include <unordered_map>

#include "engine/render/texture.hpp"

namespace Engine::Platform {

class Gles3RenderTargets {
 public:
  Gles3RenderTargets() = default;
  Gles3RenderTargets(const Gles3RenderTargets&) = delete;
  Gles3RenderTargets& operator=(const Gles3RenderTargets&) = delete;

  // Binds the framebuffer that draws into `texture`; false (logged once) when GL cannot make
  // one, and nothing should be drawn.
  bool Begin(const std::shared_ptr<Texture2D>& texture);
  // Back to the window's framebuffer.
  void End();
  // The GL texture a camera drew `texture` into; 0 while none has.
  GLuint DrawnTexture(const Texture2D* texture) const;
  // Releases the targets of textures that no longer exist.
  void Sweep();

 private:
  struct Target {
    std::weak_ptr<Texture2D> owner;
    GLuint framebuffer = 0, colour = 0, depthStencil = 0;
    int width = 0, height = 0;
  };
  static void Free(Target& t);
  bool Make(Target& t, const Texture2D& texture);

  std::unordered_map<const Texture2D*, Target> targets_;
  bool reported_ = false;
};

}  // namespace Engine::Platform
