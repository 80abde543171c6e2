// The GL ES 3 renderer backend (it compiles to WebGL 2 as well): draws a RenderFrame into the
// current context's back buffer. Needs a current GL ES 3 context (the window's) while it lives.
#pragma once

#include <memory>

#include "engine/render/renderer.hpp"

namespace Engine::Platform {

// Null (with the reason logged) when the shaders do not compile on this context.
std::unique_ptr<IRenderBackend> CreateGles3RenderBackend();

}  // namespace Engine::Platform
