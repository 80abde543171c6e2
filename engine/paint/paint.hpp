// Painting on meshes: a paintable texture on a mesh renderer, and painters that colour it where the
// pointer's ray hits the mesh.
//
// A paintable texture is activated on first use: it gets its own RGBA texture (`width` x
// `height`) made from the material's main texture, or white, tinted by the material's colour as
// it was when the paintable woke (the material then turns white, so the texture alone holds the
// look), and puts it on the renderer's own material. Setting another main texture (or none)
// deactivates it and gives the material its colour back; the next activation starts again from
// that texture.
//
// Brushes are shapes in world space. Once per mesh and texture size a texel-to-surface map is
// rasterised in texture space (each texel's place and normal on the mesh, with a two-texel rim
// around every island so filtering finds painted texels at the seams); a brush then colours the
// texels whose place lies in it, whatever island they are on, so it paints across seams and onto
// neighbouring paintables alike. The mesh's texture islands must not overlap (the primitives'
// cubes and cylinders map several faces over one texture: `MakePaintableMesh` lays them apart).
// Only the texel rows a stroke changed are marked for upload.
//
// Saving writes the texture as PNG, Base64-encoded, under its save name in the preference store
// and flushes the store; loading reads it back; clearing deletes the entry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.hpp"
#include "engine/math/math.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace Engine {

class MeshRenderer;
struct TexelMap;

// ---------------------------------------------------------------------------------------------
// Paintable texture.

class PaintableTexture : public Behaviour {
 public:
  // The size of the texture made on activation.
  int width = 512;
  int height = 512;

  const std::string& GetSaveName() const { return saveName_; }
  void SetSaveName(std::string name) { saveName_ = std::move(name); }

  // The renderer's main texture ("_MainTex" of its own material); null for none.
  std::shared_ptr<Texture2D> GetMainTexture() const;
  // Puts `texture` (or none) on the renderer's own material, in the material's own colour; the
  // paintable is then inactive until activated again.
  void SetMainTexture(std::shared_ptr<Texture2D> texture);

  // Whether the renderer shows this paintable's own texture.
  bool IsActivated() const;
  // Makes and shows the paint texture (see above); nothing when already active. False when the
  // object has no renderer with a material.
  bool Activate();
  // The paint texture; null until the first activation. It stays valid after a deactivation.
  const std::shared_ptr<Texture2D>& PaintTexture() const { return texture_; }

  // Writes the paint texture under the save name (PNG, Base64) and flushes the store. False
  // (and logged) when it is not active or has no save name.
  bool Save();
  // Activates and replaces the paint texture with the saved image (resampled to the paint size
  // when it differs). False, the texture unchanged, when there is no entry or it does not decode
  // (logged).
  bool Load();
  // Deletes the saved entry, when there is one, and flushes the store.
  void ClearSave();
  bool HasSave() const;

  // Blends `color` over the texels within `radius` (world units) of `center`, fully inside
  // `radius * hardness` and fading to nothing at `radius`. Activates first. True when a texel
  // changed.
  bool PaintSphere(const Vector3& center, float radius, const Color& color, float hardness = 0.5f);
  // Projects `image` tinted by `color` along `direction` onto the texels facing it within
  // `radius` of `point`, the image's up towards `up`; the image's alpha is the coverage.
  bool PaintDecal(const Vector3& point, const Vector3& direction, const Vector3& up, float radius,
                  const Texture2D& image, const Color& color);

  // The renderer's bounds in world space (empty without a renderer).
  Bounds GetWorldBounds() const;
  // The enabled paintables of the current world, in the order they were enabled.
  static const std::vector<PaintableTexture*>& Enabled();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  MeshRenderer* Renderer() const;
  // Keeps the material's colour as the tint of every activation (once).
  void TakeTint();
  // The map of the renderer's mesh at the paint size; null without a mesh.
  const TexelMap* Map();
  // Calls `shade(texel, worldPosition, worldNormal)` for each mapped texel that may lie within
  // `radius` of `center`; it returns the blend (colour and coverage) or a coverage of 0.
  template <class Shade>
  bool Stroke(const Vector3& center, float radius, Shade&& shade);

  std::string saveName_;
  std::shared_ptr<Texture2D> texture_;
  Color tint_ = Color::White();
  bool tintTaken_ = false;
  std::shared_ptr<const TexelMap> map_;
  bool registered_ = false;
};

// ---------------------------------------------------------------------------------------------
// Painters.

// A painting tool: while it is enabled on an active object and a finger touches the screen, it
// paints each frame where the main camera's ray through the finger (raised by `pointerOffset`)
// hits a collider on `layerMask`, on every enabled paintable the brush reaches.
class PaintTool : public Behaviour {
 public:
  Color color = Color::White();
  float radius = 0.05f;        // World units.
  float pointerOffset = 0.0f;  // Pixels the painted point sits above the finger.
  int layerMask = Physics::kDefaultRaycastLayers;
  float maxDistance = 100.0f;

  void Update() override;
  // Paints where the main camera's ray through `screenPoint` (plus the offset) hits; false when
  // there is no camera, no hit or nothing in reach to paint.
  bool PaintAtScreenPoint(Vector2 screenPoint);
  // Paints at a hit of `ray`; true when a texel changed.
  virtual bool PaintAt(const RaycastHit& hit, const Ray& ray) = 0;

 protected:
  PaintTool() = default;
};

// A soft round brush: a sphere about the hit.
class SpherePainter : public PaintTool {
 public:
  float hardness = 0.5f;  // Share of the radius painted at full strength.
  bool PaintAt(const RaycastHit& hit, const Ray& ray) override;
};

// A stamp: `decal` projected along the ray onto the surfaces facing it, `radius` the half width.
class DecalPainter : public PaintTool {
 public:
  std::shared_ptr<Texture2D> decal;
  bool PaintAt(const RaycastHit& hit, const Ray& ray) override;
};

// ---------------------------------------------------------------------------------------------
// Meshes for painting.

// A copy of `source` whose texture islands (triangles joined by shared vertices) are laid side by
// side in the unit square, each sized by its surface area under `scale` and `padding` texels
// (at `textureSize`) from its neighbours, so that every texel stands for one place on the
// surface. The second texture coordinates keep the source's layout.
std::shared_ptr<Mesh> MakePaintableMesh(const Mesh& source, const Vector3& scale = Vector3::One(),
                                        int textureSize = 512, int padding = 4);

}  // namespace Engine
