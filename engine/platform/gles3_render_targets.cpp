// Framebuffers for the cameras that draw into textures.
#include "engine/platform/gles3_render_targets.hpp"

#include <string>

#include "engine/core/log.hpp"

namespace Engine::Platform {

void Gles3RenderTargets::Free(Target& t) {
  glDeleteFramebuffers(1, &t.framebuffer);
  glDeleteTextures(1, &t.colour);
  glDeleteRenderbuffers(1, &t.depthStencil);
  t = Target();
}

bool Gles3RenderTargets::Make(Target& t, const Texture2D& texture) {
  t.width = texture.Width();
  t.height = texture.Height();
  glGenTextures(1, &t.colour);
  glBindTexture(GL_TEXTURE_2D, t.colour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  const GLint filter = texture.filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenRenderbuffers(1, &t.depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, t.depthStencil);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
  glGenFramebuffers(1, &t.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            t.depthStencil);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status == GL_FRAMEBUFFER_COMPLETE) return true;
  if (!reported_)
    Log::Error("Renderer: no framebuffer for the render texture '" + texture.name + "' (" +
               std::to_string(t.width) + " x " + std::to_string(t.height) + ", status " +
               std::to_string(status) + "); cameras drawing into textures draw nothing");
  reported_ = true;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  Free(t);
  return false;
}

bool Gles3RenderTargets::Begin(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->Width() <= 0 || texture->Height() <= 0) return false;
  Target& t = targets_[texture.get()];
  // The address may now hold another texture, or this one may have changed size.
  if (t.framebuffer != 0 &&
      (t.owner.expired() || t.width != texture->Width() || t.height != texture->Height()))
    Free(t);
  if (t.framebuffer == 0 && !Make(t, *texture)) {
    targets_.erase(texture.get());
    return false;
  }
  t.owner = texture;
  glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  return true;
}

void Gles3RenderTargets::End() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint Gles3RenderTargets::DrawnTexture(const Texture2D* texture) const {
  auto it = targets_.find(texture);
  if (it == targets_.end() || it->second.owner.expired()) return 0;
  return it->second.colour;
}

void Gles3RenderTargets::Sweep() {
  for (auto it = targets_.begin(); it != targets_.end();)
    if (it->second.owner.expired()) {
      Free(it->second);
      it = targets_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace Engine::Platform
