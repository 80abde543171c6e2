// The GL ES 3 renderer backend: meshes and textures uploaded once and again when their version
// moves, one program for meshes (lit or unlit), one that draws every renderer of a baked-position
// mesh and material in one instanced call, a stencil-masked outline pass, and batched
// screen-space UI. Only GL ES 3.0 features, so WebGL 2 runs it too.
#include "engine/platform/gles3_renderer.hpp"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/gles3_render_targets.hpp"

namespace Engine::Platform {

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders.

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_uv2;
layout(location = 4) in vec4 a_color;
uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * world;
}
)";

// Baked positions: a column per vertex (the second texture coordinate's x), a row per frame,
// each texel (rgb - 0.5) * magnitude. Fetched, not filtered, so rows never blend.
constexpr const char* kBakedFetch = R"(
uniform highp sampler2D u_animTex;
uniform float u_magnitude;
vec3 BakedPosition(vec2 uv2, float row) {
  ivec2 size = textureSize(u_animTex, 0);
  ivec2 texel = ivec2(int(uv2.x * float(size.x) + 0.5), int(row * float(size.y) + 0.5));
  return (texelFetch(u_animTex, clamp(texel, ivec2(0), size - 1), 0).rgb - 0.5) * u_magnitude;
}
)";

// Many renderers of one baked mesh in one draw: the model matrix, the two rows, their weight and
// the tint come per instance.
constexpr const char* kBakedVertex = R"(
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_uv2;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 i_model0;
layout(location = 6) in vec4 i_model1;
layout(location = 7) in vec4 i_model2;
layout(location = 8) in vec4 i_model3;
layout(location = 9) in vec4 i_rows;  // "_OffsetY1", "_OffsetY2", "_OffsetYLerp", "_ColorStrength".
layout(location = 10) in vec4 i_color;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
out vec4 v_tint;
void main() {
  // Most figures are not fading: one fetch for them (the weight is the same for a whole instance).
  vec3 p = BakedPosition(a_uv2, i_rows.x);
  if (i_rows.z > 0.0) p = mix(p, BakedPosition(a_uv2, i_rows.y), i_rows.z);
  vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * vec4(p, 1.0);
  v_world = world.xyz;
  v_normal = vec3(0.0, 1.0, 0.0);
  v_uv = a_uv;
  v_color = a_color;
  v_tint = vec4(i_color.rgb, i_rows.w);
  gl_Position = u_viewProj * world;
}
)";

constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform bool u_lit;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPos;
#ifdef BAKED
in vec4 v_tint;  // rgb: "_Color", a: "_ColorStrength".
#endif
out vec4 o_color;
void main() {
  vec4 base = texture(u_mainTex, v_uv) * v_color;
#ifdef BAKED
  // The tint is mixed in rather than multiplied; the normals are the faces' own.
  base.rgb = mix(base.rgb, v_tint.rgb, v_tint.a);
  vec3 n = normalize(cross(dFdx(v_world), dFdy(v_world)));
#else
  base *= u_color;
  vec3 n = normalize(v_normal);
#endif
  if (u_lit) {
    if (dot(n, u_cameraPos - v_world) < 0.0) n = -n;  // The side the camera sees.
    float diffuse = max(dot(n, -u_lightDir), 0.0);
    base.rgb *= u_ambient + u_lightColor * diffuse;
  }
  o_color = base;
}
)";

// Grows each vertex away from the mesh's centre on screen by `u_width` pixels: the outline band
// of a convex part; the stencil keeps it outside the silhouette of all outlined parts.
constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec3 a_position;
#ifdef BAKED
layout(location = 3) in vec2 a_uv2;
uniform float u_offsetY1;
uniform float u_offsetY2;
uniform float u_offsetLerp;
#endif
uniform mat4 u_viewProj;
uniform mat4 u_model;
uniform vec3 u_center;
uniform float u_width;
uniform vec2 u_viewport;
void main() {
#ifdef BAKED
  vec3 p = mix(BakedPosition(a_uv2, u_offsetY1), BakedPosition(a_uv2, u_offsetY2), u_offsetLerp);
#else
  vec3 p = a_position;
#endif
  vec4 clip = u_viewProj * u_model * vec4(p, 1.0);
  vec4 centre = u_viewProj * u_model * vec4(u_center, 1.0);
  vec2 dir = clip.xy / clip.w - centre.xy / centre.w;
  float len = length(dir);
  if (len > 1e-6) dir /= len;
  clip.xy += dir * u_width * 2.0 / u_viewport * clip.w;
  gl_Position = clip;
}
)";

constexpr const char* kFlatFragment = R"(
precision mediump float;
uniform vec4 u_color;
out vec4 o_color;
void main() { o_color = u_color; }
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_grey;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_grey;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_grey = a_grey;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kUiFragment = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_grey;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.3, 0.59, 0.11))), v_grey);
  o_color = c;
}
)";

GLuint Compile(GLenum type, const std::string& source, std::string* error) {
  GLuint s = glCreateShader(type);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return s;
  char log[2048] = {0};
  glGetShaderInfoLog(s, sizeof log, nullptr, log);
  *error = log;
  glDeleteShader(s);
  return 0;
}

// A linked program with the locations of every uniform any of the programs has (-1 where this
// one has none, which GL ignores), looked up once.
struct Program {
  GLuint id = 0;
  GLint u_ambient = -1;
  GLint u_animTex = -1;
  GLint u_cameraPos = -1;
  GLint u_center = -1;
  GLint u_color = -1;
  GLint u_lightColor = -1;
  GLint u_lightDir = -1;
  GLint u_lit = -1;
  GLint u_magnitude = -1;
  GLint u_mainTex = -1;
  GLint u_model = -1;
  GLint u_normalMatrix = -1;
  GLint u_offsetLerp = -1;
  GLint u_offsetY1 = -1;
  GLint u_offsetY2 = -1;
  GLint u_screen = -1;
  GLint u_texture = -1;
  GLint u_viewProj = -1;
  GLint u_viewport = -1;
  GLint u_width = -1;
  void Locate() {
    u_ambient = glGetUniformLocation(id, "u_ambient");
    u_animTex = glGetUniformLocation(id, "u_animTex");
    u_cameraPos = glGetUniformLocation(id, "u_cameraPos");
    u_center = glGetUniformLocation(id, "u_center");
    u_color = glGetUniformLocation(id, "u_color");
    u_lightColor = glGetUniformLocation(id, "u_lightColor");
    u_lightDir = glGetUniformLocation(id, "u_lightDir");
    u_lit = glGetUniformLocation(id, "u_lit");
    u_magnitude = glGetUniformLocation(id, "u_magnitude");
    u_mainTex = glGetUniformLocation(id, "u_mainTex");
    u_model = glGetUniformLocation(id, "u_model");
    u_normalMatrix = glGetUniformLocation(id, "u_normalMatrix");
    u_offsetLerp = glGetUniformLocation(id, "u_offsetLerp");
    u_offsetY1 = glGetUniformLocation(id, "u_offsetY1");
    u_offsetY2 = glGetUniformLocation(id, "u_offsetY2");
    u_screen = glGetUniformLocation(id, "u_screen");
    u_texture = glGetUniformLocation(id, "u_texture");
    u_viewProj = glGetUniformLocation(id, "u_viewProj");
    u_viewport = glGetUniformLocation(id, "u_viewport");
    u_width = glGetUniformLocation(id, "u_width");
  }
};

bool Link(Program& p, const char* defines, const char* vertex, const char* fragment,
          std::string* error) {
  const std::string head = std::string("#version 300 es\n") + defines;
  GLuint vs = Compile(GL_VERTEX_SHADER, head + vertex, error);
  if (vs == 0) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, head + fragment, error);
  if (fs == 0) {
    glDeleteShader(vs);
    return false;
  }
  p.id = glCreateProgram();
  glAttachShader(p.id, vs);
  glAttachShader(p.id, fs);
  glLinkProgram(p.id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) {
    p.Locate();
    return true;
  }
  char log[2048] = {0};
  glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
  *error = log;
  glDeleteProgram(p.id);
  p.id = 0;
  return false;
}

// The upper 3x3 of a model matrix, inverted and transposed: normals stay perpendicular to
// surfaces under non-uniform scale.
void NormalMatrix(const Matrix4x4& m, float out[9]) {
  const float a = m(0, 0), b = m(0, 1), c = m(0, 2);
  const float d = m(1, 0), e = m(1, 1), f = m(1, 2);
  const float g = m(2, 0), h = m(2, 1), i = m(2, 2);
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  const float s = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
  // Cofactor matrix / det is the inverse transpose; stored column-major.
  out[0] = A * s, out[1] = B * s, out[2] = C * s;
  out[3] = -(b * i - c * h) * s, out[4] = (a * i - c * g) * s, out[5] = -(a * h - b * g) * s;
  out[6] = (b * f - c * e) * s, out[7] = -(a * f - c * d) * s, out[8] = (a * e - b * d) * s;
}

// ---------------------------------------------------------------------------------------------
// The backend.

class Gles3Backend final : public IRenderBackend {
 public:
  ~Gles3Backend() override {
    for (auto& [k, m] : meshes_)
      FreeMesh(m);
    for (auto& [k, t] : textures_)
      glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &uiVbo_);
    glDeleteBuffers(1, &uiIbo_);
    glDeleteVertexArrays(1, &uiVao_);
    glDeleteBuffers(1, &instanceVbo_);
    for (Program* p : {&mesh_, &baked_, &outline_, &bakedOutline_, &ui_})
      glDeleteProgram(p->id);
  }

  bool Init(std::string* error) {
    // The baked vertex shaders share the fetch; the fragment shader only the define.
    const char* baked = "#define BAKED 1\n";
    const std::string bakedVertex = std::string(kBakedFetch) + kBakedVertex;
    const std::string bakedOutline = std::string(kBakedFetch) + kOutlineVertex;
    if (!Link(mesh_, "", kMeshVertex, kMeshFragment, error) ||
        !Link(baked_, baked, bakedVertex.c_str(), kMeshFragment, error) ||
        !Link(outline_, "", kOutlineVertex, kFlatFragment, error) ||
        !Link(bakedOutline_, baked, bakedOutline.c_str(), kFlatFragment, error) ||
        !Link(ui_, "", kUiVertex, kUiFragment, error))
      return false;
    glGenBuffers(1, &instanceVbo_);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const uint8_t px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    SetSampling(FilterMode::Point, WrapMode::Clamp);
    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiIbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, grey)));
    glBindVertexArray(0);
    return true;
  }

  const char* Name() const override { return "GL ES 3"; }

  void Draw(const RenderFrame& frame) override {
    width_ = frame.width;
    height_ = frame.height;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.0f);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFrontFace(GL_CW);  // Front faces wind clockwise on screen (see mesh.hpp).
    for (const CameraPass& pass : frame.passes)
      DrawPass(pass);
    DrawUI(frame);
    if (++frames_ % 120 == 0) Sweep();
  }

  bool ReadPixels(Texture2D& into) override {
    if (width_ <= 0 || height_ <= 0) return false;
    into.Resize(width_, height_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, into.MutablePixels().data());
    for (Color32& c : into.MutablePixels())
      c.a = 255;  // The window's alpha means nothing.
    into.Apply();
    return glGetError() == GL_NO_ERROR;
  }

 private:
  struct MeshEntry {
    std::weak_ptr<Mesh> owner;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
  };
  struct TextureEntry {
    std::weak_ptr<Texture2D> owner;
    uint64_t version = 0;
    GLuint id = 0;
    int width = 0, height = 0;
  };

  static void FreeMesh(MeshEntry& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
    m = MeshEntry();
  }

  // Drops what belonged to meshes and textures that no longer exist.
  void Sweep() {
    renderTargets_.Sweep();
    for (auto it = meshes_.begin(); it != meshes_.end();)
      if (it->second.owner.expired()) {
        FreeMesh(it->second);
        it = meshes_.erase(it);
      } else {
        ++it;
      }
    for (auto it = textures_.begin(); it != textures_.end();)
      if (it->second.owner.expired()) {
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
      } else {
        ++it;
      }
  }

  MeshEntry& MeshOf(const std::shared_ptr<Mesh>& mesh) {
    MeshEntry& e = meshes_[mesh.get()];
    if (e.vao != 0 && e.owner.expired()) FreeMesh(e);  // This address now holds another mesh.
    if (e.vao != 0 && e.version == mesh->Version()) return e;
    if (e.vao == 0) {
      glGenVertexArrays(1, &e.vao);
      glGenBuffers(1, &e.vbo);
      glGenBuffers(1, &e.ibo);
    }
    e.owner = mesh;
    e.version = mesh->Version();
    const Mesh& m = *mesh;
    const size_t n = m.vertices.size();
    std::vector<float> data(n * 14);
    for (size_t i = 0; i < n; ++i) {
      float* v = &data[i * 14];
      v[0] = m.vertices[i].x, v[1] = m.vertices[i].y, v[2] = m.vertices[i].z;
      const Vector3 nrm = i < m.normals.size() ? m.normals[i] : Vector3(0, 1, 0);
      v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z;
      const Vector2 uv = i < m.uv.size() ? m.uv[i] : Vector2();
      const Vector2 uv2 = i < m.uv2.size() ? m.uv2[i] : Vector2();
      v[6] = uv.x, v[7] = uv.y, v[8] = uv2.x, v[9] = uv2.y;
      const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
      v[10] = c.r, v[11] = c.g, v[12] = c.b, v[13] = c.a;
    }
    glBindVertexArray(e.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.triangles.size() * sizeof(uint32_t)), m.triangles.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 14 * sizeof(float);
    const int sizes[5] = {3, 3, 2, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset * sizeof(float)));
      offset += static_cast<size_t>(sizes[a]);
    }
    glBindVertexArray(0);
    e.indexCount = static_cast<GLsizei>(m.triangles.size());
    return e;
  }

  void SetSampling(FilterMode filter, WrapMode wrap) {
    const GLint f = filter == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    const GLint w = wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  }

  // Binds the texture (uploading it when new or changed) to `unit`; white when null.
  void BindTexture(const std::shared_ptr<Texture2D>* texture, GLenum unit) {
    glActiveTexture(unit);
    if (texture == nullptr || !*texture || (*texture)->Width() <= 0 || (*texture)->Height() <= 0) {
      glBindTexture(GL_TEXTURE_2D, white_);
      return;
    }
    const Texture2D& t = **texture;
    // What a camera drew into it, once one has.
    if (const GLuint drawn = renderTargets_.DrawnTexture(&t); drawn != 0) {
      glBindTexture(GL_TEXTURE_2D, drawn);
      return;
    }
    TextureEntry& e = textures_[&t];
    if (e.id != 0 && e.owner.expired()) {
      glDeleteTextures(1, &e.id);
      e = TextureEntry();
    }
    if (e.id == 0) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    if (e.version != t.Version() || e.owner.expired()) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      int first = 0, last = -1;
      // A texture being painted changes a few rows a frame: only those go up again.
      if (!e.owner.expired() && e.width == t.Width() && e.height == t.Height() &&
          t.ChangedRowsSince(e.version, &first, &last)) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, t.Width(), last - first + 1, GL_RGBA,
                        GL_UNSIGNED_BYTE,
                        t.Pixels().data() + static_cast<size_t>(first) * t.Width());
      } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t.Pixels().data());
      }
      e.owner = *texture;
      e.version = t.Version();
      e.width = t.Width();
      e.height = t.Height();
    }
    SetSampling(t.filter, t.wrap);
  }

  void PassUniforms(Program& p, const CameraPass& pass, const Matrix4x4& viewProj) {
    glUseProgram(p.id);
    glUniformMatrix4fv(p.u_viewProj, 1, GL_FALSE, viewProj.m);
    glUniform3f(p.u_lightDir, pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
    const Color light = pass.hasLight ? pass.lightColor : Color::Black();
    glUniform3f(p.u_lightColor, light.r, light.g, light.b);
    glUniform3f(p.u_ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
    glUniform3f(p.u_cameraPos, pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z);
    glUniform1i(p.u_mainTex, 0);
    glUniform1i(p.u_animTex, 1);
  }

  void DrawItem(const Engine::DrawItem& item) {
    const Material& mat = *item.material;
    const MaterialPropertyBlock* block = item.block;
    if (mat.GetVertexMode() == VertexMode::BakedPositions) {
      DrawInstances(&item, 1);
      return;
    }
    Program& p = mesh_;
    if (current_ != &p) {
      glUseProgram(p.id);
      current_ = &p;
    }
    auto textureOf = [&](std::string_view name) {
      const std::shared_ptr<Texture2D>* t = block != nullptr ? block->FindTexture(name) : nullptr;
      return t != nullptr ? t : mat.Values().FindTexture(name);
    };
    const Color* blockColor = block != nullptr ? block->FindColor(kColorProperty) : nullptr;
    const Color color = blockColor != nullptr ? *blockColor : mat.GetColor();
    glUniformMatrix4fv(p.u_model, 1, GL_FALSE, item.model.m);
    float normal[9];
    NormalMatrix(item.model, normal);
    glUniformMatrix3fv(p.u_normalMatrix, 1, GL_FALSE, normal);
    glUniform4f(p.u_color, color.r, color.g, color.b, color.a);
    glUniform1i(p.u_lit, mat.IsLit() ? 1 : 0);
    BindTexture(textureOf(kMainTexProperty), GL_TEXTURE0);
    SetCulling(mat);
    MeshEntry& m = MeshOf(*item.mesh);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
  }

  static void SetCulling(const Material& mat) {
    if (mat.IsDoubleSided())
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }

  // ---- Baked positions, instanced ---------------------------------------------------------

  // A float of the renderer's block, else of its material, else 0.
  static float BakedFloat(const Engine::DrawItem& item, int id) {
    const float* f = item.block != nullptr ? item.block->FindFloat(id) : nullptr;
    if (f == nullptr) f = item.material->Values().FindFloat(id);
    return f != nullptr ? *f : 0.0f;
  }

  // `count` renderers of one baked mesh and material in one draw. The texture and magnitude are
  // the material's; rows, weight and tint each renderer's own.
  void DrawInstances(const Engine::DrawItem* items, uint32_t count) {
    static const int kRow1 = ShaderProperty::ID("_OffsetY1");
    static const int kRow2 = ShaderProperty::ID("_OffsetY2");
    static const int kLerp = ShaderProperty::ID("_OffsetYLerp");
    static const int kStrength = ShaderProperty::ID("_ColorStrength");
    static const int kColor = ShaderProperty::ID(kColorProperty);
    static const int kAnimTex = ShaderProperty::ID("_AnimTex");
    static const int kMagnitude = ShaderProperty::ID("_Magnitude");
    constexpr size_t kFloats = 24;  // Model (16), rows (4), colour (4).
    const Material& mat = *items[0].material;
    if (current_ != &baked_) {
      glUseProgram(baked_.id);
      current_ = &baked_;
    }
    instanceData_.resize(count * kFloats);
    for (uint32_t i = 0; i < count; ++i) {
      const Engine::DrawItem& item = items[i];
      float* d = &instanceData_[i * kFloats];
      std::copy(item.model.m, item.model.m + 16, d);
      d[16] = BakedFloat(item, kRow1);
      d[17] = BakedFloat(item, kRow2);
      d[18] = BakedFloat(item, kLerp);
      d[19] = BakedFloat(item, kStrength);
      const Color* c = item.block != nullptr ? item.block->FindColor(kColor) : nullptr;
      const Color color = c != nullptr ? *c : mat.GetColor();
      d[20] = color.r, d[21] = color.g, d[22] = color.b, d[23] = color.a;
    }
    glUniform1i(baked_.u_lit, mat.IsLit() ? 1 : 0);
    const float* magnitude = mat.Values().FindFloat(kMagnitude);
    glUniform1f(baked_.u_magnitude, magnitude != nullptr ? *magnitude : 0.0f);
    BindTexture(mat.Values().FindTexture(kMainTexProperty), GL_TEXTURE0);
    BindTexture(mat.Values().FindTexture(kAnimTex), GL_TEXTURE1);
    SetCulling(mat);
    MeshEntry& m = MeshOf(*items[0].mesh);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(float)),
                 instanceData_.data(), GL_STREAM_DRAW);
    const GLsizei stride = kFloats * sizeof(float);
    for (GLuint a = 0; a < 6; ++a) {
      glEnableVertexAttribArray(5 + a);
      glVertexAttribPointer(5 + a, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(a) * 4 * sizeof(float)));
      glVertexAttribDivisor(5 + a, 1);
    }
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(count));
    // The mesh's other draws read no instance data: leave its vertex array as it was.
    for (GLuint a = 0; a < 6; ++a)
      glDisableVertexAttribArray(5 + a);
  }

  void DrawPass(const CameraPass& pass) {
    const Rect& r = pass.viewport;
    const GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    const GLsizei w = static_cast<GLsizei>(r.width), h = static_cast<GLsizei>(r.height);
    if (w <= 0 || h <= 0) return;
    if (pass.target != nullptr && !renderTargets_.Begin(*pass.target)) return;
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    if (pass.clear == CameraClearFlags::SolidColor) {
      // A texture keeps the background's alpha, so what shows it sees through the empty parts.
      glClearColor(pass.background.r, pass.background.g, pass.background.b,
                   pass.target != nullptr ? pass.background.a : 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    } else if (pass.clear == CameraClearFlags::Depth) {
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    const Matrix4x4 viewProj = pass.projection * pass.view;
    PassUniforms(mesh_, pass, viewProj);
    PassUniforms(baked_, pass, viewProj);
    current_ = &baked_;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    for (const Engine::DrawItem& item : pass.opaque)
      DrawItem(item);
    for (const InstancedDraw& run : pass.instanced)
      DrawInstances(&pass.instances[run.first], run.count);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Engine::DrawItem& item : pass.transparent)
      DrawItem(item);
    if (!pass.outlines.empty()) DrawOutlines(pass, viewProj, w, h);
    glDepthMask(GL_TRUE);
    glDisable(GL_SCISSOR_TEST);
    if (pass.target != nullptr) renderTargets_.End();
  }

  void DrawOutlines(const CameraPass& pass, const Matrix4x4& viewProj, GLsizei w, GLsizei h) {
    for (Program* p : {&bakedOutline_, &outline_}) {
      glUseProgram(p->id);
      glUniformMatrix4fv(p->u_viewProj, 1, GL_FALSE, viewProj.m);
      glUniform2f(p->u_viewport, static_cast<float>(w), static_cast<float>(h));
      glUniform1i(p->u_animTex, 1);
    }
    current_ = &outline_;
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    // First the silhouettes of every outlined part into the stencil, then the grown parts
    // outside them.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const OutlineItem& o : pass.outlines)
      DrawOutline(o, 0.0f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 1, 0xff);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    for (const OutlineItem& o : pass.outlines)
      DrawOutline(o, o.width);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_DEPTH_TEST);
  }

  void DrawOutline(const OutlineItem& o, float width) {
    MeshEntry& m = MeshOf(*o.mesh);
    const Vector3 c = (*o.mesh)->GetBounds().center;
    Program& p = o.material != nullptr ? bakedOutline_ : outline_;
    if (current_ != &p) {
      glUseProgram(p.id);
      current_ = &p;
    }
    if (o.material != nullptr) SetBakedOutlineValues(o);
    glUniformMatrix4fv(p.u_model, 1, GL_FALSE, o.model.m);
    glUniform3f(p.u_center, c.x, c.y, c.z);
    glUniform1f(p.u_width, width);
    glUniform4f(p.u_color, o.color.r, o.color.g, o.color.b, o.color.a);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
  }

  // The pose of an outlined baked renderer, as its instance would be drawn.
  void SetBakedOutlineValues(const OutlineItem& o) {
    const Engine::DrawItem item{o.mesh, o.material, o.block, o.model, 0.0f};
    glUniform1f(bakedOutline_.u_offsetY1, BakedFloat(item, ShaderProperty::ID("_OffsetY1")));
    glUniform1f(bakedOutline_.u_offsetY2, BakedFloat(item, ShaderProperty::ID("_OffsetY2")));
    glUniform1f(bakedOutline_.u_offsetLerp, BakedFloat(item, ShaderProperty::ID("_OffsetYLerp")));
    glUniform1f(bakedOutline_.u_magnitude, BakedFloat(item, ShaderProperty::ID("_Magnitude")));
    BindTexture(o.material->Values().FindTexture(ShaderProperty::ID("_AnimTex")), GL_TEXTURE1);
  }

  void DrawUI(const RenderFrame& f) {
    if (f.uiBatches.empty()) return;
    glViewport(0, 0, f.width, f.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui_.id);
    current_ = &ui_;
    glUniform2f(ui_.u_screen, static_cast<float>(f.width), static_cast<float>(f.height));
    glUniform1i(ui_.u_texture, 0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(f.uiVertices.size() * sizeof(UIVertex)),
                 f.uiVertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(f.uiIndices.size() * sizeof(uint32_t)), f.uiIndices.data(),
                 GL_STREAM_DRAW);
    for (const UIBatch& b : f.uiBatches) {
      BindTexture(b.texture, GL_TEXTURE0);
      glDrawElements(
          GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
          reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
    }
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
  }

  Gles3RenderTargets renderTargets_;
  Program mesh_, baked_, outline_, bakedOutline_, ui_;
  Program* current_ = nullptr;
  GLuint instanceVbo_ = 0;
  std::vector<float> instanceData_;
  GLuint white_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture2D*, TextureEntry> textures_;
  int width_ = 0, height_ = 0;
  int64_t frames_ = 0;
};

}  // namespace

std::unique_ptr<IRenderBackend> CreateGles3RenderBackend() {
  auto backend = std::make_unique<Gles3Backend>();
  std::string error;
  if (!backend->Init(&error)) {
    Log::Error("Renderer: the GL ES 3 shaders do not build: " + error);
    return nullptr;
  }
  return backend;
}

}  // namespace Engine::Platform
