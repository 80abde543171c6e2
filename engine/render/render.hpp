// What is drawn: materials with named shader values, per-renderer value blocks, mesh filters and
// mesh renderers (with a visible-this-frame flag), directional lights and the outline highlight.
// The renderer module (renderer.hpp) turns them into a frame for the backend.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/core/component.hpp"
#include "engine/math/math.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

// Shader value names as small integers, the same for the whole run, so code that writes values
// every frame (baked animators) compares integers instead of names.
class ShaderProperty {
 public:
  static int ID(std::string_view name);
  // The name an id stands for; empty for an id never handed out.
  static const std::string& Name(int id);
};

// Named shader values: floats, colours and textures. "_Color" and "_MainTex" are the colour and
// main texture every shader reads.
class ShaderValues {
 public:
  void SetFloat(std::string_view name, float value) { SetFloat(ShaderProperty::ID(name), value); }
  void SetColor(std::string_view name, const Color& value) {
    SetColor(ShaderProperty::ID(name), value);
  }
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> value) {
    SetTexture(ShaderProperty::ID(name), std::move(value));
  }
  void SetFloat(int id, float value);
  void SetColor(int id, const Color& value);
  void SetTexture(int id, std::shared_ptr<Texture2D> value);
  bool HasFloat(std::string_view name) const { return FindFloat(name) != nullptr; }
  bool HasColor(std::string_view name) const { return FindColor(name) != nullptr; }
  bool HasTexture(std::string_view name) const { return FindTexture(name) != nullptr; }
  // Null when the value is not set.
  const float* FindFloat(std::string_view name) const {
    return FindFloat(ShaderProperty::ID(name));
  }
  const Color* FindColor(std::string_view name) const {
    return FindColor(ShaderProperty::ID(name));
  }
  const std::shared_ptr<Texture2D>* FindTexture(std::string_view name) const {
    return FindTexture(ShaderProperty::ID(name));
  }
  const float* FindFloat(int id) const;
  const Color* FindColor(int id) const;
  const std::shared_ptr<Texture2D>* FindTexture(int id) const;
  bool IsEmpty() const { return floats_.empty() && colors_.empty() && textures_.empty(); }
  void Clear();

 private:
  std::vector<std::pair<int, float>> floats_;
  std::vector<std::pair<int, Color>> colors_;
  std::vector<std::pair<int, std::shared_ptr<Texture2D>>> textures_;
};

inline constexpr std::string_view kColorProperty = "_Color";
inline constexpr std::string_view kMainTexProperty = "_MainTex";
// On a UI element's material: 1 shows the element in grey (luminance 0.3 r + 0.59 g + 0.11 b),
// values between blend towards it. The material's "_Color" tints the element too.
inline constexpr std::string_view kGrayscaleProperty = "_Grayscale";

// How a material's vertices are placed: from the mesh, or read from a baked position texture
// ("_AnimTex": one row per frame, a column per vertex at the second texture coordinate's x;
// "_OffsetY1" and "_OffsetY2" the rows as fractions of the height, "_OffsetYLerp" the weight of
// the second, "_Magnitude" the scale of the positions, each decoded as (rgb - 0.5) * magnitude;
// "_ColorStrength" mixes "_Color" into the surface).
enum class VertexMode { Mesh, BakedPositions };

class Material {
 public:
  explicit Material(std::string name = "Material", bool lit = true)
      : name(std::move(name)), lit_(lit) {}
  static std::shared_ptr<Material> Create(std::string name, const Color& color, bool lit = true);
  // A copy with the same values (a renderer's own material).
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  std::string name;

  // "_Color".
  Color GetColor() const;
  void SetColor(const Color& color) { values_.SetColor(kColorProperty, color); }
  // "_MainTex"; null for none.
  std::shared_ptr<Texture2D> GetMainTexture() const;
  void SetMainTexture(std::shared_ptr<Texture2D> texture) {
    values_.SetTexture(kMainTexProperty, std::move(texture));
  }

  void SetFloat(std::string_view n, float v) { values_.SetFloat(n, v); }
  float GetFloat(std::string_view n) const;
  void SetColor(std::string_view n, const Color& v) { values_.SetColor(n, v); }
  Color GetColor(std::string_view n) const;
  void SetTexture(std::string_view n, std::shared_ptr<Texture2D> v) {
    values_.SetTexture(n, std::move(v));
  }
  std::shared_ptr<Texture2D> GetTexture(std::string_view n) const;
  // By interned id (ShaderProperty::ID).
  void SetFloat(int id, float v) { values_.SetFloat(id, v); }
  void SetTexture(int id, std::shared_ptr<Texture2D> v) { values_.SetTexture(id, std::move(v)); }
  bool HasProperty(std::string_view n) const {
    return values_.HasFloat(n) || values_.HasColor(n) || values_.HasTexture(n);
  }
  const ShaderValues& Values() const { return values_; }

  // Lit materials are shaded by the directional light and the ambient colour; unlit ones show
  // their colour as it is.
  bool IsLit() const { return lit_; }
  void SetLit(bool lit) { lit_ = lit; }
  VertexMode GetVertexMode() const { return vertexMode_; }
  void SetVertexMode(VertexMode mode) { vertexMode_ = mode; }
  // Blended over what is behind, drawn after the opaque objects, far to near. A colour with
  // alpha below 1 makes a material transparent too.
  bool IsTransparent() const { return transparent_ || GetColor().a < 0.999f; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  // Both faces drawn (planes, cards).
  bool IsDoubleSided() const { return doubleSided_; }
  void SetDoubleSided(bool doubleSided) { doubleSided_ = doubleSided; }

 private:
  ShaderValues values_;
  bool lit_;
  VertexMode vertexMode_ = VertexMode::Mesh;
  bool transparent_ = false;
  bool doubleSided_ = false;
};

// Per-renderer shader values that override the material's without copying it.
using MaterialPropertyBlock = ShaderValues;

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh);

 protected:
  // The object's renderers keep the filter they draw; these tell them when that may change.
  void OnAttached() override;
  void RequestDestroy() override;

 private:
  void ForgetOnRenderers();
  std::shared_ptr<Mesh> mesh_;
};

class MeshRenderer : public Behaviour {
 public:
  ~MeshRenderer() override;

  // The first material, shared with every renderer that uses it; null when there is none.
  std::shared_ptr<Material> GetSharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
  }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& GetSharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  // This renderer's own copy of its first material, made on first use, so changing it changes
  // no other renderer. Null when the renderer has no material.
  std::shared_ptr<Material> GetMaterial();

  // The mesh drawn: this renderer's own when set, else its object's MeshFilter's.
  std::shared_ptr<Mesh> GetMesh() const;
  void SetMesh(std::shared_ptr<Mesh> mesh);

  void SetPropertyBlock(const MaterialPropertyBlock& block);
  // Copies the renderer's block into `block` (empty when none was set).
  void GetPropertyBlock(MaterialPropertyBlock& block) const { block = block_; }
  bool HasPropertyBlock() const { return !block_.IsEmpty(); }
  const MaterialPropertyBlock& PropertyBlock() const { return block_; }
  // The renderer's own block, changed in place without a copy (for values written every frame).
  // Valid while the renderer lives.
  MaterialPropertyBlock& MutablePropertyBlock();

  // Inside a camera's view (and drawn by it) in the last frame that was drawn.
  bool IsVisible() const { return visible_; }
  // `flag` is kept equal to IsVisible() from now on, for a reader walking many renderers'
  // visibility without touching them; null stops it. One flag per renderer: the flag last set.
  void MirrorVisibility(bool* flag) {
    visibleMirror_ = flag;
    if (flag != nullptr) *flag = visible_;
  }
  const bool* VisibilityMirror() const { return visibleMirror_; }
  // The mesh's bounds in world space.
  Bounds GetWorldBounds() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class RenderRecorder;
  friend class MeshFilter;
  friend struct RenderModule;
  // The mesh pointer the renderer draws (its own or its filter's); null without a mesh.
  const std::shared_ptr<Mesh>* MeshSlot() const;
  // Its material, mesh or block may have changed: the renderer module reads them again.
  void MarkChanged();

  std::vector<std::shared_ptr<Material>> materials_;
  std::shared_ptr<Mesh> mesh_;
  MaterialPropertyBlock block_;
  bool ownMaterial_ = false;
  void SetVisible(bool visible) {
    visible_ = visible;
    if (visibleMirror_ != nullptr) *visibleMirror_ = visible;
  }

  bool visible_ = false;
  bool* visibleMirror_ = nullptr;
  int entry_ = -1;  // Its place in the renderer module's list while enabled.
  // The object's mesh filter, looked up once and again after a filter joins or leaves it.
  mutable const MeshFilter* filter_ = nullptr;
  mutable bool filterKnown_ = false;
};

// The world bounds of the enabled mesh renderers on active objects from `root` down; false (and
// `out` untouched) when there is none.
bool RenderersBounds(const GameObject& root, Bounds* out);

enum class LightType { Directional };

// A light along its object's forward direction. The first enabled one shades lit materials.
class Light : public Behaviour {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.0f;

  void OnEnable() override;
  void OnDisable() override;
};

// The scene-wide lighting settings of the current world.
class RenderSettings {
 public:
  // The light every lit surface gets from all around.
  static Color GetAmbientColor();
  static void SetAmbientColor(const Color& color);
};

// Outlines every mesh renderer of its object and its children with a band of colour, seen
// through whatever is in front of them (a hint of where a human stands).
class Outline : public Behaviour {
 public:
  Color color = Color(1.0f, 0.85f, 0.1f, 1.0f);
  float width = 4.0f;  // Pixels.

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Engine
